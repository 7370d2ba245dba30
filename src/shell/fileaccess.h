#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

// Every file of the program goes through here: single-byte text (Latin-1), CR LF after every line,
// names matched without regard to letter case, whole-file writes that are atomic.
// Failures are thrown as Failure with the numbers the message window explains.
namespace FileAccess {

// Resolves each part of a path to the existing entry whose name matches it ignoring case (an exact
// match wins). Parts that do not exist are kept as given. Relative paths stay relative to the
// working folder.
QString resolve(const QString& path);

// What a reader expects, and so the largest file it takes. Each limit lies far above every real file
// of its kind, so that only a wrong file (a disk image, a recording) is refused, before it is read.
struct Input {
    const char* kind; // as a message names it: "a page file"
    qint64 maxBytes;
};
inline constexpr Input PageInput{"a page file", 16 << 20};    // a page is 8.5 KB
inline constexpr Input CompiledInput{"a .CNC file", 4 << 20}; // 65,535 data bytes take 460 KB of lines
inline constexpr Input MidiInput{"a MIDI file", 4 << 20};
// The working folder's settings, ports, player settings and history.
inline constexpr Input SettingsInput{"a settings file", 1 << 20};
inline constexpr Input AnyInput{"a file the program reads", 64 << 20};

// Opens the file for reading and closes it again: throws 53 (missing), 76 (a folder of the path is
// missing), 75 (a folder, a device or a pipe where a file is expected), 70 (not readable). A pipe or
// a device is never opened: a pipe would wait for a writer, a serial device would be set going.
void probe(const QString& path);

bool exists(const QString& path);
bool isDirectory(const QString& path);
qint64 size(const QString& path);
QDateTime lastModified(const QString& path);

// Whole-file reading, Latin-1. Only a regular file is read, and only one within the input's limit:
// anything else throws 75 (not a file) or 321 (too large) with a description naming the file.
QByteArray readBytes(const QString& path, const Input& input = AnyInput);
QString readText(const QString& path, const Input& input = AnyInput);
// The lines of a file without their line ends (CR LF, CR or LF); a final line end makes no extra line.
QStringList readLines(const QString& path, const Input& input = AnyInput);
QStringList splitLines(const QString& text);

// Atomic whole-file writing: every byte reaches the disk before the new file takes the old one's
// place, so a failed write, or a program killed half-way, leaves the old file as it was. A file the
// user has made read-only is not replaced (70); a full disk or a file over its size limit is 57.
void writeBytes(const QString& path, const QByteArray& bytes);

// A file the user names for an output (an export) is written under exactly the name given: the
// folders on the way are matched ignoring case as every path is, the file's own name is not.
QString exactPath(const QString& path);
// The other files in that folder whose names differ from the given one only in letter case: files of
// their own on a disk that tells case apart, which an exact-name write never touches.
QStringList caseTwinsOf(const QString& path);
void writeBytesExact(const QString& path, const QByteArray& bytes);
enum class Name { MatchingCase, Exact };

// A whole file written piece by piece, for files too large to hold in memory or written by a library
// that seeks: it takes the place of the old file only when commit() has put every byte on the disk.
// Until then, and whenever a step fails (with the Failure writeBytes would throw), the old file stays
// as it was and nothing else is left behind.
class FileWriter {
public:
    explicit FileWriter(const QString& path, Name name = Name::MatchingCase);
    ~FileWriter();
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    void write(const char* data, qint64 size);
    void seek(qint64 position);
    qint64 read(char* data, qint64 size);
    qint64 position() const;
    qint64 size() const;
    void commit();

private:
    friend void writeWhole(const QString& path, const QByteArray& bytes, Name name);
    FileWriter(const QString& path, bool unnamed, Name name);
    // false when the new file could not be given a name to take the old one's place.
    bool commitOrUnnamed();

    struct Private;
    std::unique_ptr<Private> d;
};
// Whole-file writing in place, for scratch files that need no protection against a half-written
// result: no temporary file and no wait for the disk, but every write still checked.
void writeScratchBytes(const QString& path, const QByteArray& bytes);
void writeText(const QString& path, const QString& text);
// Takes away a file this program has just made; false when it could not.
bool remove(const QString& path);
// Writes every line followed by CR LF.
void writeLines(const QString& path, const QStringList& lines);

// Latin-1 conversions used for every file.
QByteArray toFileBytes(const QString& text);
QString fromFileBytes(const QByteArray& bytes);

// Joins a folder and a name with the platform's separator, adding none when the folder ends in one.
QString join(const QString& folder, const QString& name);
// The folder part of a path (empty when it has none) and the name part.
QString folderOf(const QString& path);
QString nameOf(const QString& path);
// The working folder: the process's current folder, full path.
QString workingFolder();

} // namespace FileAccess
