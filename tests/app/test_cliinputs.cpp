// Every input of cantorix-cli that is no file (a device, a pipe, a folder) or far larger than its kind:
// the command ends with status 1, soon, with a message naming the input, and leaves every old file
// byte for byte with nothing new beside it. And the exports, which write under exactly the name given
// and replace a file whose name differs only in case only with --force.
#include "shell/fileaccess.h"

#include "testmain.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

namespace {

enum class Entry { Device, Pipe, Folder, Oversized };

struct Run {
    int status = -1;
    QString out, err;
};

Run cli(const QString& work, const QStringList& arguments) {
    QProcess p;
    p.setWorkingDirectory(work);
    p.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"), arguments);
    Run r;
    // A pipe that is read waits for ever: the command is given far more than it needs, then ended.
    if (!p.waitForFinished(30000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

// What a folder holds: each regular file by its hash, anything else by its kind only (reading a pipe
// or a device would never end).
QMap<QString, QByteArray> picture(const QString& folder) {
    QMap<QString, QByteArray> entries;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        const QFileInfo info(dir.filePath(name));
        if (info.isSymLink()) {
            entries.insert(name, "link to " + QFile::encodeName(info.symLinkTarget()));
        } else if (info.isDir()) {
            entries.insert(name, "<folder>");
        } else if (info.isFile()) {
            QFile f(info.filePath());
            if (!f.open(QIODevice::ReadOnly)) return {};
            QCryptographicHash hash(QCryptographicHash::Sha256);
            hash.addData(&f);
            entries.insert(name, hash.result().toHex() + ' ' + QByteArray::number(info.size()));
        } else {
            entries.insert(name, "<no file>");
        }
    }
    return entries;
}

bool copy(const char* from, const QString& to) {
    return QFile::copy(QStringLiteral(CANTORIX_TEST_DATA "/") + QLatin1String(from), to);
}

bool putText(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Puts the entry in the place of a file, which goes first.
bool makeEntry(const QString& path, Entry entry, qint64 limit) {
    QFile::remove(path);
    const QByteArray native = QFile::encodeName(path);
    switch (entry) {
    case Entry::Device:
        return ::symlink("/dev/zero", native.constData()) == 0;
    case Entry::Pipe:
        return ::mkfifo(native.constData(), 0600) == 0;
    case Entry::Folder:
        return QDir().mkdir(path);
    case Entry::Oversized: {
        // Sparse: past the limit without the disk.
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.resize(limit + 1);
    }
    }
    return false;
}

QString entryName(Entry entry) {
    switch (entry) {
    case Entry::Device:
        return QStringLiteral("a link to /dev/zero");
    case Entry::Pipe:
        return QStringLiteral("a pipe");
    case Entry::Folder:
        return QStringLiteral("a folder");
    case Entry::Oversized:
        return QStringLiteral("too large");
    }
    return {};
}

QString entryWords(Entry entry) {
    switch (entry) {
    case Entry::Device:
        return QStringLiteral("is a device");
    case Entry::Pipe:
        return QStringLiteral("is a pipe");
    case Entry::Folder:
        return QStringLiteral("is a folder");
    case Entry::Oversized:
        return QStringLiteral("bytes long");
    }
    return {};
}

// One input of a command: the file of the theme folder "theme" that becomes the entry, and the
// command line, "{in}" standing for that file as typed.
struct InputCase {
    QString file;
    QStringList arguments;
};

} // namespace

Q_DECLARE_METATYPE(Entry)
Q_DECLARE_METATYPE(InputCase)

class TestCliInputs : public QObject {
    Q_OBJECT

    // A theme folder WALTZ (two pages, its .CNC, a MIDI file) and an earlier file of every output.
    static bool makeTheme(const QString& theme) {
        return QDir().mkpath(theme) && copy("themes/DENSE01.TXT", theme + "/WALTZ01.TXT") &&
               copy("themes/DENSE02.TXT", theme + "/WALTZ02.TXT") &&
               copy("compiled/DENSE.CNC", theme + "/WALTZ.CNC") &&
               copy("midi/tune.mid", theme + "/tune.mid") &&
               putText(theme + "/out.mid", "previous out.mid") &&
               putText(theme + "/out.wav", "previous out.wav") &&
               putText(theme + "/out.pdf", "previous out.pdf");
    }

private slots:
    void refusesWhatIsNoInputFile_data() {
        QTest::addColumn<Entry>("entry");
        QTest::addColumn<InputCase>("c");
        const QString page = QStringLiteral("theme/WALTZ01.TXT");
        const QString cnc = QStringLiteral("theme/WALTZ.CNC");
        const QList<std::pair<const char*, InputCase>> cases{
            {"compile, page", {page, {"compile", "{in}"}}},
            {"events, page", {page, {"events", "{in}"}}},
            {"render, page", {page, {"render", "{in}", "theme/out.wav"}}},
            {"export-midi, page", {page, {"export-midi", "{in}", "theme/out.mid"}}},
            {"export-pdf, page", {page, {"export-pdf", "{in}", "theme/out.pdf", "--all"}}},
            {"decode, .CNC", {cnc, {"decode", page}}},
            {"send, .CNC", {cnc, {"send", page, "--device", "/dev/null"}}},
            {"events, .CNC", {cnc, {"events", "{in}"}}},
            {"render, .CNC", {cnc, {"render", "{in}", "theme/out.wav"}}},
            {"export-midi, .CNC", {cnc, {"export-midi", "{in}", "theme/out.mid"}}},
            {"import-midi, MIDI", {"theme/tune.mid", {"import-midi", "{in}", "theme/TUNE"}}},
        };
        for (const auto& [name, c] : cases)
            for (Entry entry : {Entry::Device, Entry::Pipe, Entry::Folder, Entry::Oversized})
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(name), entryName(entry))))
                    << entry << c;
    }
    void refusesWhatIsNoInputFile() {
        QFETCH(Entry, entry);
        QFETCH(InputCase, c);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString theme = work.path() + "/theme";
        QVERIFY(makeTheme(theme));
        const QString file = work.path() + u'/' + c.file;
        const qint64 limit = c.file.endsWith(".TXT")   ? FileAccess::PageInput.maxBytes
                             : c.file.endsWith(".CNC") ? FileAccess::CompiledInput.maxBytes
                                                       : FileAccess::MidiInput.maxBytes;
        QVERIFY(makeEntry(file, entry, limit));
        QStringList arguments;
        for (const QString& a : c.arguments)
            arguments << (a == u"{in}" ? c.file : a);

        const auto themeBefore = picture(theme);
        QVERIFY(!themeBefore.isEmpty());
        const Run r = cli(work.path(), arguments);

        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains(c.file), qPrintable(r.err));
        QVERIFY2(r.err.contains(entryWords(entry)), qPrintable(r.err));
        QCOMPARE(picture(theme), themeBefore);
        // The compiler's scratch file is the working folder's own.
        QStringList inWork =
            QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        inWork.removeAll(QStringLiteral("StoreTMP.TXT"));
        QCOMPARE(inWork, QStringList{QStringLiteral("theme")});
    }

    // A path that is the device itself, as a user may type it.
    void refusesTheDeviceItself_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::newRow("events") << QStringList{"events", "/dev/zero"};
        QTest::newRow("render") << QStringList{"render", "/dev/zero", "out.wav"};
        QTest::newRow("export-midi") << QStringList{"export-midi", "/dev/zero", "out.mid"};
        QTest::newRow("import-midi") << QStringList{"import-midi", "/dev/zero", "TUNE"};
    }
    void refusesTheDeviceItself() {
        QFETCH(QStringList, arguments);
        QTemporaryDir work;
        const Run r = cli(work.path(), arguments);
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("/dev/zero is a device, not a file"), qPrintable(r.err));
        QCOMPARE(QDir(work.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{});
    }

    // greensleeves.mid is there and GREENSLEEVES.mid is asked for: refused, naming the file, unless
    // --force, which writes the new file under its own name in the other's place.
    void exportsNeverWriteIntoACaseTwin_data() {
        QTest::addColumn<QStringList>("arguments"); // {out} the output named in other letters
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("force");
        const QList<std::pair<const char*, QStringList>> exports{
            {"export-midi", {"export-midi", "theme/WALTZ01.TXT", "{out}"}},
            {"export-pdf", {"export-pdf", "theme/WALTZ01.TXT", "{out}"}},
            {"render", {"render", "theme/WALTZ01.TXT", "{out}", "--to", "1", "--tempo", "6000"}},
        };
        const QStringList existing{"greensleeves.mid", "greensleeves.pdf", "greensleeves.wav"};
        for (int i = 0; i < exports.size(); ++i)
            for (bool force : {false, true})
                QTest::newRow(qPrintable(
                    QStringLiteral("%1%2").arg(QLatin1String(exports[i].first), force ? ", --force" : "")))
                    << exports[i].second << existing[i] << force;
    }
    void exportsNeverWriteIntoACaseTwin() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, existing);
        QFETCH(bool, force);
        QTemporaryDir work;
        QVERIFY(work.isValid());
        const QString theme = work.path() + "/theme";
        QVERIFY(makeTheme(theme));
        QVERIFY(putText(theme + u'/' + existing, "the user's own file"));
        const QString named =
            existing.toUpper().replace(".MID", ".mid").replace(".PDF", ".pdf").replace(".WAV", ".wav");
        for (QString& a : arguments)
            a.replace("{out}", "theme/" + named);
        if (force) arguments << "--force";
        const auto before = picture(theme);

        const Run r = cli(work.path(), arguments);

        if (!force) {
            QCOMPARE(r.status, 1);
            QVERIFY2(r.err.contains("theme/" + existing + " already exists"), qPrintable(r.err));
            QVERIFY2(r.err.contains("--force"), qPrintable(r.err));
            QCOMPARE(picture(theme), before);
            return;
        }
        QCOMPARE(r.status, 0);
        auto after = picture(theme);
        QVERIFY(!after.contains(existing));
        QVERIFY(after.contains(named));
        QFile out(theme + u'/' + named);
        QVERIFY(out.open(QIODevice::ReadOnly));
        QVERIFY(out.size() > 100);
        after.remove(named);
        auto kept = before;
        kept.remove(existing);
        QCOMPARE(after, kept);
    }
};

CANTORIX_TEST(TestCliInputs)
#include "test_cliinputs.moc"
