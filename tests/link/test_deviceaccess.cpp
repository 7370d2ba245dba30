/*
 * Checks how DeviceAccess turns the ownership of a device into advice for a user who may not open
 * it. One table hands invented owners to refusedText and compares the whole message, so no real
 * device is needed. On Unix, further tests create plain files in a temporary directory and ask
 * ownerOf and refused about them. The two halves meet in the Owner struct, which ownerOf fills in
 * and refusedText puts into words.
 */
#include "link/deviceaccess.h"
#include "testmain.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

using Owner = std::optional<DeviceAccess::Owner>;
// Makes the optional known to Qt's meta-type system, through which addColumn and QFETCH pass it.
// The macro belongs at global scope, ahead of the first use.
Q_DECLARE_METATYPE(Owner)

// Why a device refuses this user, as the message window explains it.
class TestDeviceAccess : public QObject {
    Q_OBJECT

private slots:
    // The braces fill group, groupMayOpen and userInGroup in that order. Only true followed by
    // false earns the usermod advice.
    void refusedText_data() {
        QTest::addColumn<Owner>("owner");
        QTest::addColumn<QString>("expected");
        const QString refused = QStringLiteral("Permission to open /dev/ttyUSB0 was refused.");
        QTest::newRow("group may open, user not in it")
            << Owner(DeviceAccess::Owner{"dialout", true, false})
            << refused + " The device belongs to the group dialout, whose members may open it: add the "
                         "user to it (sudo usermod -aG dialout $USER), then log out and in again.";
        QTest::newRow("another group")
            << Owner(DeviceAccess::Owner{"uucp", true, false})
            << refused + " The device belongs to the group uucp, whose members may open it: add the user "
                         "to it (sudo usermod -aG uucp $USER), then log out and in again.";
        // Joining would change nothing: no advice that cannot help.
        QTest::newRow("user in the group already")
            << Owner(DeviceAccess::Owner{"dialout", true, true}) << refused;
        QTest::newRow("group may not open it")
            << Owner(DeviceAccess::Owner{"tty", false, false})
            << refused + " Only its owner may open it; not even the group tty that it belongs to may.";
        // An empty optional still yields the plain refusal, with nothing said about a group.
        QTest::newRow("owner unknown") << Owner() << refused;
    }
    void refusedText() {
        QFETCH(Owner, owner);
        QFETCH(QString, expected);
        QCOMPARE(DeviceAccess::refusedText(QStringLiteral("/dev/ttyUSB0"), owner), expected);
    }

#ifdef Q_OS_UNIX
    // The owner as the file's status gives it: its group's name, and whether that group may read and
    // write it.
    void ownerOfAFile_data() {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<bool>("groupMayOpen");
        QTest::newRow("rw-rw----") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                          QFile::WriteGroup)
                                   << true;
        // Either group bit alone is not enough: groupMayOpen needs read and write together.
        QTest::newRow("rw-r-----") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup) << false;
        QTest::newRow("rw--w----") << int(QFile::ReadOwner | QFile::WriteOwner | QFile::WriteGroup) << false;
    }
    void ownerOfAFile() {
        QFETCH(int, permissions);
        QFETCH(bool, groupMayOpen);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ttyFake"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Set after creation, because the umask shapes the mode of a new file.
        QVERIFY(QFile::setPermissions(path, QFile::Permissions(permissions)));
        const Owner owner = DeviceAccess::ownerOf(path);
        QVERIFY(owner.has_value());
        QCOMPARE(owner->group, QFileInfo(path).group());
        QCOMPARE(owner->groupMayOpen, groupMayOpen);
        // A new file takes this process's own group.
        QVERIFY(owner->userInGroup);
        // A missing path gives an empty optional, the same value the "owner unknown" row passes to
        // refusedText.
        QVERIFY(!DeviceAccess::ownerOf(dir.filePath(QStringLiteral("missing"))).has_value());
    }

    // Refused is about permission alone: a missing device is not refused, it is missing.
    void missingIsNotRefused() {
        QTemporaryDir dir;
        QVERIFY(!DeviceAccess::refused(dir.filePath(QStringLiteral("missing"))));
        // A file that exists and that this user can open is not refused either.
        const QString path = dir.filePath(QStringLiteral("ttyFake"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(!DeviceAccess::refused(path));
    }
#endif
};

CANTORIX_TEST(TestDeviceAccess)
#include "test_deviceaccess.moc"
