/*
 * Finds out why a device cannot be opened and words the advice. refused tells a lack of permission
 * from other failures, ownerOf compares the device's group with those of this process, and
 * refusedText chooses the advice from that. Off Unix the first two report no refusal and no owner.
 */
#include "link/deviceaccess.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>
#endif

namespace DeviceAccess {

std::optional<Owner> ownerOf(const QString& device) {
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) != 0) return std::nullopt;
    Owner owner;
    const group* g = ::getgrgid(st.st_gid);
    // The group entry lies in storage that a later lookup may reuse, so its name is copied at
    // once.
    owner.group = g && g->gr_name ? QString::fromLocal8Bit(g->gr_name) : QString::number(st.st_gid);
    owner.groupMayOpen = (st.st_mode & S_IRGRP) && (st.st_mode & S_IWGRP);
    // Checked on its own because getgroups need not list the effective group.
    owner.userInGroup = ::getegid() == st.st_gid;
    // The first call only counts the groups, the second fetches them; if that one fails, got is -1
    // and the loop does not run.
    const int n = ::getgroups(0, nullptr);
    if (n > 0) {
        std::vector<gid_t> groups(static_cast<std::size_t>(n));
        const int got = ::getgroups(n, groups.data());
        for (int i = 0; i < got; ++i)
            if (groups[static_cast<std::size_t>(i)] == st.st_gid) owner.userInGroup = true;
    }
    return owner;
#else
    Q_UNUSED(device);
    return std::nullopt;
#endif
}

bool refused(const QString& device) {
#ifdef Q_OS_UNIX
    // errno is read only after access has failed; a missing device gives ENOENT and so is not
    // counted as refused.
    return ::access(QFile::encodeName(device).constData(), R_OK | W_OK) != 0 && errno == EACCES;
#else
    // Windows refuses a port that another program holds with the same error: that is a busy port.
    Q_UNUSED(device);
    return false;
#endif
}

QString refusedText(const QString& device, const std::optional<Owner>& owner) {
    QString text = QStringLiteral("Permission to open %1 was refused.").arg(device);
    if (!owner) return text;
    if (owner->groupMayOpen && !owner->userInGroup)
        return text + QStringLiteral(" The device belongs to the group %1, whose members may open it: add "
                                     "the user to it (sudo usermod -aG %1 $USER), then log out and in "
                                     "again.")
                          .arg(owner->group);
    if (!owner->groupMayOpen)
        return text + QStringLiteral(" Only its owner may open it; not even the group %1 that it belongs "
                                     "to may.")
                          .arg(owner->group);
    // The group may open the device and the user is in it already, so joining would change nothing
    // and no advice is added.
    return text;
}

} // namespace DeviceAccess
