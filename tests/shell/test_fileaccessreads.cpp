/*
 * Builds a real file, folder, pipe, link or sparse file in a temporary folder, calls the
 * FileAccess reading functions on it and compares the Failure they throw with a table row. An
 * Entry value in the row says what to build, and make() builds it before the path is handed over.
 * A number of 0 stands for a read that went through, so one loop serves accepted and refused rows
 * alike. The last test leaves the disk out and checks how Failure::ofException turns a caught
 * exception into a Failure.
 */
#include "shell/failure.h"
#include "shell/fileaccess.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <new>
#include <stdexcept>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Device creates nothing, since the test uses /dev/zero by its own path, and only Sized looks at
// the byte count passed to make().
enum class Entry { File, Folder, Pipe, Device, LinkToDevice, Sized };

// Makes the entry `name` in the folder; a Sized file is sparse, so a large one costs no disk.
bool make(const QString& folder, const QString& name, Entry entry, qint64 bytes = 0) {
    const QString path = QDir(folder).filePath(name);
    const QByteArray native = QFile::encodeName(path);
    switch (entry) {
    case Entry::File: {
        QFile f(path);
        // The text is 6 characters plus CR and LF, 8 bytes in all, and
        // refusesWhatIsNoFileOrTooLarge expects that same 8 from readBytes; change both together.
        return f.open(QIODevice::WriteOnly) && f.write("a page\r\n") == 8;
    }
    case Entry::Folder:
        return QDir(folder).mkdir(name);
    case Entry::Pipe:
        // Opening a pipe for reading normally blocks until something opens it for writing, and
        // nothing here does, so a read that opened it that way would hang the test rather than
        // fail it.
        return ::mkfifo(native.constData(), 0600) == 0;
    case Entry::Device:
        return true; // /dev/zero itself
    case Entry::LinkToDevice:
        return ::symlink("/dev/zero", native.constData()) == 0;
    case Entry::Sized: {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(bytes);
    }
    }
    return false;
}

} // namespace

// Lets QTest keep an Entry in a QVariant, which addColumn and QFETCH need; the macro has to stand
// at global scope, outside the unnamed namespace, and before the first use.
Q_DECLARE_METATYPE(Entry)

// Every read refuses what is no file, and a file larger than its kind can be, before reading it: a
// device never ends, a pipe waits for a writer, and neither may hang or exhaust the program.
class TestFileAccessReads : public QObject {
    Q_OBJECT

private slots:
    void refusesWhatIsNoFileOrTooLarge_data() {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("number"); // 0: read
        QTest::addColumn<QString>("words");
        // Sizes come from the limits in FileAccess, so the rows follow when a limit changes:
        // exactly maxBytes is still read and maxBytes + 1 is refused.
        const qint64 page = FileAccess::PageInput.maxBytes;
        QTest::newRow("a page") << Entry::File << qint64(0) << "page" << 0 << "";
        QTest::newRow("a folder") << Entry::Folder << qint64(0) << "page" << int(Failure::PathFileAccess)
                                  << "is a folder, not a page file";
        QTest::newRow("a pipe") << Entry::Pipe << qint64(0) << "page" << int(Failure::PathFileAccess)
                                << "is a pipe, not a file";
        QTest::newRow("/dev/zero") << Entry::Device << qint64(0) << "page" << int(Failure::PathFileAccess)
                                   << "is a device, not a file";
        QTest::newRow("a link to /dev/zero") << Entry::LinkToDevice << qint64(0) << "compiled"
                                             << int(Failure::PathFileAccess) << "is a device, not a file";
        QTest::newRow("a page at its limit") << Entry::Sized << page << "page" << 0 << "";
        QTest::newRow("a page past its limit")
            << Entry::Sized << page + 1 << "page" << int(Failure::InvalidFileFormat)
            << QStringLiteral("is %1 bytes long, more than a page file can be").arg(page + 1);
        QTest::newRow("a .CNC past its limit")
            << Entry::Sized << FileAccess::CompiledInput.maxBytes + 1 << "compiled"
            << int(Failure::InvalidFileFormat) << "more than a .CNC file can be";
        QTest::newRow("a settings file past its limit")
            << Entry::Sized << FileAccess::SettingsInput.maxBytes + 1 << "settings"
            << int(Failure::InvalidFileFormat) << "more than a settings file can be";
        // qint64 on the first factor makes the whole product 64 bits wide; it comes to 5368709120,
        // which a 32-bit int cannot hold.
        QTest::newRow("a disk image read with no kind")
            << Entry::Sized << qint64(5) * 1024 * 1024 * 1024 << "any" << int(Failure::InvalidFileFormat)
            << "more than a file the program reads can be";
    }
    void refusesWhatIsNoFileOrTooLarge() {
        QFETCH(Entry, entry);
        QFETCH(qint64, bytes);
        QFETCH(QString, kind);
        QFETCH(int, number);
        QFETCH(QString, words);
        QTemporaryDir dir;
        QVERIFY(make(dir.path(), QStringLiteral("WALTZ01.TXT"), entry, bytes));
        const QString path =
            entry == Entry::Device ? QStringLiteral("/dev/zero") : dir.filePath("WALTZ01.TXT");
        // A kind that matches none of the three names falls to AnyInput, which is how the "any"
        // row gets there; a misspelt kind would do so silently.
        const FileAccess::Input& input = kind == u"page"       ? FileAccess::PageInput
                                         : kind == u"compiled" ? FileAccess::CompiledInput
                                         : kind == u"settings" ? FileAccess::SettingsInput
                                                               : FileAccess::AnyInput;
        // Every way in: the whole file, its text and its lines.
        for (int way = 0; way < 3; ++way) {
            int thrown = 0;
            QString description, explanation;
            try {
                // For refused rows readBytes throws before the comparison is made, so the size
                // matters only where the read succeeds: 8 for the small page, the row's byte count
                // for the one at its limit.
                if (way == 0)
                    QCOMPARE(FileAccess::readBytes(path, input).size(), entry == Entry::File ? 8 : bytes);
                if (way == 1) FileAccess::readText(path, input);
                if (way == 2) FileAccess::readLines(path, input);
            } catch (const Failure& f) {
                thrown = f.number();
                description = f.description();
                explanation = f.explanation();
            }
            QCOMPARE(thrown, number);
            // A folder is told by the failure's explanation; the message names the path beside it.
            if (entry == Entry::Folder) {
                QVERIFY2(explanation.contains(words), qPrintable(explanation));
            } else if (number) {
                QVERIFY2(description.startsWith(QDir::toNativeSeparators(path)), qPrintable(description));
                QVERIFY2(description.contains(words), qPrintable(description));
            }
        }
    }

    // A file is looked at before it is opened, so probing a pipe or a device neither waits nor opens it;
    // a file's size and time come through the same look.
    void probeRefusesWhatIsNoFile_data() {
        QTest::addColumn<Entry>("entry");
        QTest::newRow("a pipe") << Entry::Pipe;
        QTest::newRow("a link to /dev/zero") << Entry::LinkToDevice;
        QTest::newRow("a folder") << Entry::Folder;
    }
    void probeRefusesWhatIsNoFile() {
        QFETCH(Entry, entry);
        QTemporaryDir dir;
        QVERIFY(make(dir.path(), QStringLiteral("tune.mid"), entry));
        const QString path = dir.filePath("tune.mid");
        // Calls probe, size and lastModified in turn; one that returned normally would leave
        // thrown at 0 and fail the comparison below.
        for (int way = 0; way < 3; ++way) {
            int thrown = 0;
            try {
                if (way == 0) FileAccess::probe(path);
                if (way == 1) FileAccess::size(path);
                if (way == 2) FileAccess::lastModified(path);
            } catch (const Failure& f) {
                thrown = f.number();
            }
            QCOMPARE(thrown, int(Failure::PathFileAccess));
        }
    }

    // Found ignoring case as every read is, and named in the message as the user gave it.
    void namesTheFileAsGiven() {
        QTemporaryDir dir;
        QVERIFY(make(dir.path(), QStringLiteral("Tune.mid"), Entry::Pipe));
        // On disk the name is Tune.mid, so the pipe is found only if case is ignored, and the
        // exact comparison of the description fails if the message shows the disk's spelling
        // instead of TUNE.MID.
        const QString given = dir.filePath("TUNE.MID");
        try {
            FileAccess::readBytes(given, FileAccess::MidiInput);
            QFAIL("a pipe was read");
        } catch (const Failure& f) {
            QCOMPARE(f.description(),
                     QDir::toNativeSeparators(given) + QStringLiteral(" is a pipe, not a file"));
            QVERIFY(!f.explanation().isEmpty());
        }
    }

    void exceptionsAsFailures_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::newRow("a failure as it is") << 0 << int(Failure::DeviceIO) << "Disk full";
        QTest::newRow("memory running out") << 1 << int(Failure::OutOfMemory) << "Out of memory";
        QTest::newRow("anything else, with its text")
            << 2 << int(Failure::InternalError) << "Internal error: vector too long";
    }
    void exceptionsAsFailures() {
        QFETCH(int, which);
        QFETCH(int, number);
        QFETCH(QString, description);
        // Thrown for real and caught as std::exception, so ofException gets only a base reference
        // and has to find the actual type behind it: a Failure keeps its number and text,
        // bad_alloc becomes OutOfMemory, and the length_error's own text follows "Internal error:
        // ".
        try {
            if (which == 0) throw Failure(Failure::DeviceIO, QStringLiteral("Disk full"));
            if (which == 1) throw std::bad_alloc();
            throw std::length_error("vector too long");
        } catch (const std::exception& e) {
            const Failure f = Failure::ofException(e);
            QCOMPARE(f.number(), number);
            QCOMPARE(f.description(), description);
        }
    }
};

CANTORIX_TEST(TestFileAccessReads)
#include "test_fileaccessreads.moc"
