// Several files of a folder replaced as one: all of them or none, also when the program writing them
// was stopped half-way, which the next look at the folder puts right.
#include "shell/failure.h"
#include "shell/fileaccess.h"
#include "shell/fileset.h"
#include "support/writefaults.h"

#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

void put(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

// The id of a process that has ended.
qint64 endedProcess() {
    QProcess p;
    p.start(QStringLiteral("/bin/true"));
    p.waitForFinished();
    return p.processId() ? p.processId() : 0x7ffffff0;
}

// A journal as a program writes it before its renames, its owner by id alone.
QByteArray journal(qint64 owner, const QList<std::pair<QString, QString>>& puts,
                   const QStringList& removals = {}) {
    QByteArray text = "cantorix swap 1\nowner " + QByteArray::number(owner) + " - -\n";
    for (const auto& [staged, target] : puts)
        text += "put " + QFile::encodeName(staged).toPercentEncoding() + ' ' +
                QFile::encodeName(target).toPercentEncoding() + '\n';
    for (const QString& r : removals)
        text += "remove " + QFile::encodeName(r).toPercentEncoding() + '\n';
    return text + "end\n";
}

QString staging(const QString& target, qint64 pid) {
    return QStringLiteral(".%1.cantorix-%2-k3x.tmp").arg(target).arg(pid);
}

} // namespace

class TestFileSet : public QObject {
    Q_OBJECT

private slots:
    void commitReplacesEveryFileAndRemovesTheRest() {
        QTemporaryDir dir;
        put(dir.filePath("A01.TXT"), "old 1");
        put(dir.filePath("a02.txt"), "old 2");
        put(dir.filePath("A03.TXT"), "old 3");
        QString context;
        {
            FileAccess::FileSet set(dir.path());
            set.stage(dir.filePath("A01.TXT"), "new 1");
            set.stage(dir.filePath("A02.TXT"), "new 2"); // the old file's name matched ignoring case
            set.stage(dir.filePath("A04.TXT"), "new 4");
            set.removeAfter(dir.filePath("A03.TXT"));
            // Nothing of the old files has changed before the commit.
            QCOMPARE(WriteFaults::snapshot(dir.path()).value("A01.TXT"), QByteArray("old 1"));
            set.commit(context);
        }
        const WriteFaults::Snapshot expected{
            {"A01.TXT", "new 1"}, {"a02.txt", "new 2"}, {"A04.TXT", "new 4"}};
        QCOMPARE(WriteFaults::snapshot(dir.path()), expected);
    }

    void uncommittedSetLeavesNothing() {
        QTemporaryDir dir;
        put(dir.filePath("A01.TXT"), "old 1");
        const WriteFaults::Snapshot before = WriteFaults::snapshot(dir.path());
        {
            FileAccess::FileSet set(dir.path());
            set.stage(dir.filePath("A01.TXT"), "new 1");
            set.stage(dir.filePath("A02.TXT"), "new 2");
            set.removeAfter(dir.filePath("A01.TXT"));
            QCOMPARE(WriteFaults::snapshot(dir.path()).size(), 3); // the old file and two staged ones
        }
        QCOMPARE(WriteFaults::differences(before, WriteFaults::snapshot(dir.path())), QStringList{});
    }

    // The second file does not fit: the first, staged whole, goes again, and the old files stay.
    void failedStagingLeavesEveryOldByte() {
        QTemporaryDir dir;
        put(dir.filePath("A01.TXT"), QByteArray(40, 'o'));
        put(dir.filePath("A02.TXT"), QByteArray(40, 'p'));
        const WriteFaults::Snapshot before = WriteFaults::snapshot(dir.path());
        {
            const WriteFaults::FileSizeLimit limit;
            FileAccess::FileSet set(dir.path());
            set.stage(dir.filePath("A01.TXT"), "short");
            try {
                set.stage(dir.filePath("A02.TXT"), QByteArray(100, 'n'));
                QFAIL("a file over the size limit was staged");
            } catch (const Failure& failure) {
                QCOMPARE(failure.number(), int(Failure::DeviceIO));
                QCOMPARE(failure.description(), QStringLiteral("File too large for the disk"));
            }
        }
        QCOMPARE(WriteFaults::differences(before, WriteFaults::snapshot(dir.path())), QStringList{});
    }

    // What a program killed at some point of its swap left, and what the next look at the folder
    // (here: whether a page exists) makes of it.
    void killedSwapIsPutRight_data() {
        QTest::addColumn<WriteFaults::Snapshot>("left");
        QTest::addColumn<QByteArray>("journal"); // none when empty
        QTest::addColumn<WriteFaults::Snapshot>("after");
        const qint64 dead = endedProcess();
        const QString s1 = staging("A01.TXT", dead), s2 = staging("A02.TXT", dead);
        const WriteFaults::Snapshot old{{"A01.TXT", "old 1"}, {"A02.TXT", "old 2"}, {"A03.TXT", "old 3"}};
        const WriteFaults::Snapshot fresh{{"A01.TXT", "new 1"}, {"A02.TXT", "new 2"}};
        const QByteArray j = journal(dead, {{s1, "A01.TXT"}, {s2, "A02.TXT"}}, {"A03.TXT"});
        WriteFaults::Snapshot staged = old;
        staged.insert(s1, "new 1");
        staged.insert(s2, "new 2");
        QTest::newRow("killed while staging") << staged << QByteArray() << old;
        QTest::newRow("killed before the renames") << staged << j << fresh;
        WriteFaults::Snapshot halfway{{"A01.TXT", "new 1"}, {"A02.TXT", "old 2"}, {"A03.TXT", "old 3"}};
        halfway.insert(s2, "new 2");
        QTest::newRow("killed between the renames") << halfway << j << fresh;
        WriteFaults::Snapshot removing = fresh;
        removing.insert("A03.TXT", "old 3");
        QTest::newRow("killed before the removals") << removing << j << fresh;
        QTest::newRow("killed before the journal went") << fresh << j << fresh;
        // A staged file that is neither beside its target nor in its place: the swap cannot be
        // finished, so it is undone.
        const QByteArray lost =
            journal(dead, {{s1, "A01.TXT"}, {s2, "A02.TXT"}, {staging("A05.TXT", dead), "A05.TXT"}});
        QTest::newRow("a staged file lost") << staged << lost << old;
        QTest::newRow("a journal not written by this program")
            << staged << QByteArray("rename everything\n") << old;
    }
    void killedSwapIsPutRight() {
        QFETCH(WriteFaults::Snapshot, left);
        QFETCH(QByteArray, journal);
        QFETCH(WriteFaults::Snapshot, after);
        QTemporaryDir dir;
        for (auto it = left.begin(); it != left.end(); ++it)
            put(dir.filePath(it.key()), it.value());
        if (!journal.isEmpty()) put(dir.filePath(FileAccess::SwapJournalName), journal);
        QVERIFY(FileAccess::exists(dir.filePath("A01.TXT")));
        QCOMPARE(WriteFaults::snapshot(dir.path()), after);
    }

    // A swap of a program still at work is left alone, and finished once that program has gone.
    void swapOfARunningProgramWaits() {
        QTemporaryDir dir;
        QProcess running;
        running.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
        QVERIFY(running.waitForStarted());
        const QString s1 = staging("A01.TXT", running.processId());
        const QString stray = staging("A09.TXT", running.processId());
        put(dir.filePath("A01.TXT"), "old 1");
        put(dir.filePath(s1), "new 1");
        put(dir.filePath(stray), "being written");
        put(dir.filePath(FileAccess::SwapJournalName), journal(running.processId(), {{s1, "A01.TXT"}}));
        const WriteFaults::Snapshot before = WriteFaults::snapshot(dir.path());
        QVERIFY(FileAccess::exists(dir.filePath("A01.TXT")));
        QCOMPARE(WriteFaults::differences(before, WriteFaults::snapshot(dir.path())), QStringList{});
        // Another swap in the folder meanwhile is refused, leaving nothing of its own.
        {
            FileAccess::FileSet set(dir.path());
            set.stage(dir.filePath("A02.TXT"), "other");
            QString context;
            try {
                set.commit(context);
                QFAIL("a second swap went ahead");
            } catch (const Failure& failure) {
                QCOMPARE(failure.number(), int(Failure::PathFileAccess));
            }
        }
        QCOMPARE(WriteFaults::differences(before, WriteFaults::snapshot(dir.path())), QStringList{});

        running.kill();
        QVERIFY(running.waitForFinished());
        QVERIFY(FileAccess::exists(dir.filePath("A01.TXT")));
        QCOMPARE(WriteFaults::snapshot(dir.path()), (WriteFaults::Snapshot{{"A01.TXT", "new 1"}}));
    }

    // Temporary files of this program whose process has gone are removed at the next look at their
    // folder; those of a running one and files of other programs stay.
    void staleTemporaryFilesGo() {
        QTemporaryDir dir;
        QProcess running;
        running.start(QStringLiteral("/bin/sleep"), {QStringLiteral("60")});
        QVERIFY(running.waitForStarted());
        const qint64 dead = endedProcess();
        put(dir.filePath("A01.TXT"), "page");
        put(dir.filePath(staging("A01.TXT", dead)), "left by a killed write");
        put(dir.filePath(staging("CantorixSettings.txt", dead)), "left by a killed write");
        put(dir.filePath(staging("A02.TXT", running.processId())), "being written");
        put(dir.filePath(".A03.TXT.x7k2.tmp"), "not ours");
        put(dir.filePath(".cantorix-1234.tmp"), "not ours");
        QVERIFY(FileAccess::exists(dir.filePath("A01.TXT")));
        const WriteFaults::Snapshot expected{{"A01.TXT", "page"},
                                             {staging("A02.TXT", running.processId()), "being written"},
                                             {".A03.TXT.x7k2.tmp", "not ours"},
                                             {".cantorix-1234.tmp", "not ours"}};
        QCOMPARE(WriteFaults::snapshot(dir.path()), expected);
        running.kill();
        running.waitForFinished();
    }
};

CANTORIX_TEST(TestFileSet)
#include "test_fileset.moc"
