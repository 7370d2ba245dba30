#pragma once

#include "interchange/scoremodel.h"

#include <QByteArray>
#include <QString>

// A file of any format the importer reads, told apart by its content (not its name), read into the
// score model.
namespace ScoreImport {

enum class Format { Unknown, Midi, MusicXml, CompressedMusicXml, Abc };

// What the first bytes of a file say it is: "MThd", XML whose root is score-partwise or
// score-timewise, a zip archive ("PK"), or ABC's X: or K: fields.
Format formatOf(const QByteArray& head);
// "MIDI", "MusicXML", "compressed MusicXML", "ABC".
QString formatName(Format format);

struct ReadOptions {
    QString tune; // the X: number of an ABC tune; the first when empty
};

// Reads the file; throws Failure (the reader's fault, or FileAccess's) when it cannot. A fault names
// the line and column (text) or the byte (MIDI) it was found at.
Score::Model read(const QString& path, const ReadOptions& options = {});
Score::Model read(const QByteArray& bytes, Format format, const ReadOptions& options = {});

// A larger file is refused before it is read.
constexpr qint64 MaxFileBytes = 32 * 1024 * 1024;

} // namespace ScoreImport
