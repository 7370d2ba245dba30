#include "testmain.h"

#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "sound/synthesiser.h"
#include "sound/wavfile.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <sndfile.h>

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

    // A WAV header counts the bytes after its first eight in 32 bits: 36 of the header's and the sound's.
    // Up to the limit, which lies within a minute of that count's end, the file is WAV; past it, RF64.
    void containerFollowsTheLength_data() {
        QTest::addColumn<qint64>("frames");
        QTest::addColumn<bool>("rf64");
        const qint64 hour = qint64(Synthesiser::SampleRate) * 3600;
        QTest::newRow("empty") << qint64(0) << false;
        QTest::newRow("twelve hours") << 12 * hour << false;
        QTest::newRow("at the limit") << qint64(WavFile::MaxWavFrames) << false;
        QTest::newRow("one frame past the limit") << qint64(WavFile::MaxWavFrames + 1) << true;
        QTest::newRow("past the 32-bit count") << qint64((0xFFFFFFFFLL - 36) / 2 + 1) << true;
        QTest::newRow("thirteen hours") << 13 * hour << true;
    }
    void containerFollowsTheLength() {
        QFETCH(qint64, frames);
        QFETCH(bool, rf64);
        QVERIFY(2 * WavFile::MaxWavFrames + 36 <= 0xFFFFFFFFLL);
        QVERIFY(2 * (WavFile::MaxWavFrames + qint64(Synthesiser::SampleRate) * 60) + 36 > 0xFFFFFFFFLL);
        QCOMPARE(WavFile::containerFor(frames) == WavFile::Container::Rf64, rf64);
    }

    // RF64, forced for a short sound, as libsndfile reads it back: the same samples as the WAV file.
    void rf64FileReadsBack() {
        QTemporaryDir dir;
        const QString wavPath = dir.filePath(QStringLiteral("out.wav"));
        const QString rf64Path = dir.filePath(QStringLiteral("long.wav"));
        Synthesiser forWav(twoNotes());
        const auto frames = forWav.totalFrames();
        WavFile::write(wavPath, forWav);
        Synthesiser forRf64(twoNotes());
        WavFile::write(rf64Path, forRf64, WavFile::Container::Rf64);
        const QByteArray head = FileAccess::readBytes(rf64Path).left(16);
        QCOMPARE(head.left(4), QByteArray("RF64"));
        QCOMPARE(head.mid(12, 4), QByteArray("ds64"));

        auto samples = [&](const QString& path, int type) {
            SF_INFO info{};
            SNDFILE* f = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
            std::vector<short> out;
            if (!f) return out;
            if ((info.format & SF_FORMAT_TYPEMASK) == type && info.samplerate == 48000 &&
                info.channels == 1) {
                out.resize(static_cast<size_t>(info.frames));
                out.resize(static_cast<size_t>(sf_readf_short(f, out.data(), info.frames)));
            }
            sf_close(f);
            return out;
        };
        const std::vector<short> wav = samples(wavPath, SF_FORMAT_WAV);
        const std::vector<short> rf64 = samples(rf64Path, SF_FORMAT_RF64);
        QCOMPARE(qint64(rf64.size()), frames);
        QVERIFY(rf64 == wav);
    }

    // An output the user named: a file whose name differs only in case is refused before anything is
    // made, or replaced, its own name gone, when that is asked for.
    void caseTwinRefusedOrReplaced_data() {
        QTest::addColumn<bool>("replace");
        QTest::newRow("refused") << false;
        QTest::newRow("replaced") << true;
    }
    void caseTwinRefusedOrReplaced() {
        QFETCH(bool, replace);
        QTemporaryDir dir;
        FileAccess::writeBytes(dir.filePath(QStringLiteral("tune.wav")), "the user's own");
        Synthesiser synth(twoNotes());
        int thrown = 0;
        try {
            WavFile::write(dir.filePath(QStringLiteral("TUNE.wav")), synth,
                           replace ? ExportFile::Twins::Replace : ExportFile::Twins::Refuse);
        } catch (const Failure& f) {
            thrown = f.number();
        }
        QCOMPARE(thrown, replace ? 0 : int(Failure::FileExists));
        QCOMPARE(entries(dir.path()),
                 QStringList{replace ? QStringLiteral("TUNE.wav") : QStringLiteral("tune.wav")});
        if (!replace)
            QCOMPARE(FileAccess::readBytes(dir.filePath(QStringLiteral("tune.wav"))), "the user's own");
        QCOMPARE(synth.framesRendered(), replace ? synth.totalFrames() : 0);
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
