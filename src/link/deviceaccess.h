#pragma once

#include <QString>

#include <optional>

// Why a serial device that is there cannot be opened by this user, told so that the user can mend it:
// on Linux the serial devices belong to a group (dialout as a rule) whose members may open them.
namespace DeviceAccess {

// The group that owns a device, as its status and the group database give it.
struct Owner {
    QString group;             // the group's name, or its number when the database has no name
    bool groupMayOpen = false; // members may read and write it
    bool userInGroup = false;  // this process is a member already
};

// Empty where the platform has no such owner, or the device has no status.
std::optional<Owner> ownerOf(const QString& device);

// Whether the device refuses this process read and write access (as opposed to being missing or busy).
bool refused(const QString& device);

// The message window's explanation of a refused device: it names the device and, where joining its
// group would let the user open it, the group and how to join it.
QString refusedText(const QString& device, const std::optional<Owner>& owner);

} // namespace DeviceAccess
