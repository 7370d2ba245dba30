#include "testmain.h"

#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "sound/synthesiser.h"
#include "sound/wavfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

namespace {

QList<TimedNote> twoNotes() {
    TimedNote a;
    a.frequency = 440;
    a.length = 0.5;
    TimedNote b = a;
    b.frequency = 660;
    b.onset = 0.5;
    return {a, b};
}

quint32 le32(const QByteArray& b, int at) {
    return quint8(b[at]) | quint8(b[at + 1]) << 8 | quint8(b[at + 2]) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}
quint16 le16(const QByteArray& b, int at) {
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

// The file's entries other than the dot files of the folder listing.
QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// Lowers the largest file this process may write, so a write runs out of room part way, as on a full
// disk; the signal that would end the process is ignored meanwhile.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_old);
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit lower = m_old;
        lower.rlim_cur = bytes;
        m_set = setrlimit(RLIMIT_FSIZE, &lower) == 0;
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_old);
        std::signal(SIGXFSZ, m_handler);
    }
    bool set() const { return m_set; }

private:
    rlimit m_old{};
    void (*m_handler)(int) = nullptr;
    bool m_set = false;
};

} // namespace

// WAV files: 48 kHz 16-bit mono, and never a partial file at the target.
class TestWavFile : public QObject {
    Q_OBJECT
private slots:
    void writesA48kHzMonoFileOfEverySample() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("out.wav"));
        Synthesiser synth(twoNotes());
        const auto frames = synth.totalFrames();
        WavFile::write(path, synth);
        const QByteArray b = FileAccess::readBytes(path);
        QCOMPARE(b.left(4), QByteArray("RIFF"));
        QCOMPARE(b.mid(8, 4), QByteArray("WAVE"));
        const int fmt = b.indexOf("fmt ");
        QVERIFY(fmt > 0);
        QCOMPARE(le16(b, fmt + 8), quint16(1));      // PCM
        QCOMPARE(le16(b, fmt + 10), quint16(1));     // mono
        QCOMPARE(le32(b, fmt + 12), quint32(48000)); // samples a second
        QCOMPARE(le16(b, fmt + 22), quint16(16));    // bits
        const int data = b.indexOf("data", fmt);
        QVERIFY(data > 0);
        QCOMPARE(qint64(le32(b, data + 4)), 2 * frames);
        QCOMPARE(qint64(b.size()), data + 8 + 2 * frames);
        QCOMPARE(entries(dir.path()), QStringList{QStringLiteral("out.wav")});
    }

    // A failure leaves no file at the target, an older file as it was, and no temporary file.
    void failureLeavesNoPartialFile_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("older");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("number");
        QTest::newRow("folder missing") << "missing/out.wav" << false << 0 << int(Failure::PathNotFound);
        QTest::newRow("target is a folder") << "folder" << false << 0 << int(Failure::PathFileAccess);
        QTest::newRow("disk full part way") << "out.wav" << false << 20000 << int(Failure::DeviceIO);
        QTest::newRow("disk full part way, an older file kept")
            << "out.wav" << true << 20000 << int(Failure::DeviceIO);
    }
    void failureLeavesNoPartialFile() {
        QFETCH(QString, target);
        QFETCH(bool, older);
        QFETCH(int, limit);
        QFETCH(int, number);
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("folder"));
        const QString path = dir.filePath(target);
        const QByteArray old("an older file");
        if (older) FileAccess::writeBytes(path, old);
        const QStringList before = entries(dir.path());

        Synthesiser synth(twoNotes());
        int thrown = 0;
        {
            std::unique_ptr<FileSizeLimit> full;
            if (limit) {
                full = std::make_unique<FileSizeLimit>(limit);
                QVERIFY(full->set());
            }
            try {
                WavFile::write(path, synth);
            } catch (const Failure& f) {
                thrown = f.number();
            }
        }
        QCOMPARE(thrown, number);
        QCOMPARE(entries(dir.path()), before);
        if (older) QCOMPARE(FileAccess::readBytes(path), old);
    }
};

CANTORIX_TEST(TestWavFile)
#include "test_wavfile.moc"
