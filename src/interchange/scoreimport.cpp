/*
 * Recognises a score file's format by its content and hands it to the reader for that format,
 * which yields the score model. Reading by path checks the size, loads the bytes, asks formatOf()
 * and falls back on the file name's suffix; it then passes the bytes to the other read(), except
 * for MIDI, which is read from the path. The bytes overload trusts the format it is given and
 * checks no size.
 */
#include "interchange/scoreimport.h"

#include "interchange/abcreader.h"
#include "interchange/midifile.h"
#include "interchange/midiimport.h"
#include "interchange/midinotes.h"
#include "interchange/musicxmlreader.h"
#include "shell/failure.h"
#include "shell/fileaccess.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace ScoreImport {

Format formatOf(const QByteArray& head) {
    if (head.startsWith("MThd")) return Format::Midi;
    if (head.startsWith("PK\x03\x04")) return Format::CompressedMusicXml;
    const QByteArray start = head.left(8192);
    // The root may follow a declaration or comments, so it is searched for throughout the first
    // 8192 bytes. The last class ends the name, so a longer element name does not match.
    static const QRegularExpression root(QStringLiteral("<\\s*score-(partwise|timewise)[\\s>/]"));
    if (root.match(QString::fromUtf8(start)).hasMatch()) return Format::MusicXml;
    if (AbcReader::looksLikeAbc(start)) return Format::Abc;
    return Format::Unknown;
}

QString formatName(Format format) {
    switch (format) {
    case Format::Midi:
        return QStringLiteral("MIDI");
    case Format::MusicXml:
        return QStringLiteral("MusicXML");
    case Format::CompressedMusicXml:
        return QStringLiteral("compressed MusicXML");
    case Format::Abc:
        return QStringLiteral("ABC");
    case Format::Unknown:
        break;
    }
    return QStringLiteral("unknown");
}

Score::Model read(const QByteArray& bytes, Format format, const ReadOptions& options) {
    switch (format) {
    case Format::Midi:
        return MidiImport::modelOf(MidiNotesReader::notesOf(MidiFile::parse(bytes)));
    case Format::MusicXml:
        return MusicXmlReader::read(bytes);
    case Format::CompressedMusicXml:
        return MusicXmlReader::readCompressed(bytes);
    case Format::Abc:
        return AbcReader::read(bytes, options.tune);
    case Format::Unknown:
        break;
    }
    // Only Unknown gets here, as each other case returns.
    throw Failure(Failure::InvalidFileFormat,
                  QStringLiteral("the file is no MIDI file, MusicXML score or ABC tune the importer reads"));
}

Score::Model read(const QString& path, const ReadOptions& options) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    const bool midiName = suffix == u"mid" || suffix == u"midi";
    auto midi = [&] { return MidiImport::modelOf(MidiNotesReader::notesOf(MidiFile::read(path))); };
    const QFileInfo info(path);
    // A file of exactly 33554432 bytes still passes, and a missing one is left to the read below.
    if (info.exists() && info.size() > MaxFileBytes) {
        // A file named as MIDI is refused as MIDI has always refused it.
        if (midiName) return midi();
        throw Failure(Failure::InvalidFileFormat,
                      QStringLiteral("the file is %1 bytes long, more than the %2 bytes read")
                          .arg(info.size())
                          .arg(MaxFileBytes));
    }
    const QByteArray bytes = FileAccess::readBytes(path);
    Format format = formatOf(bytes);
    // Recognised content outweighs the name: an .abc file that starts with "MThd" is read as MIDI,
    // and a .mid file holding a MusicXML root goes on as MusicXML.
    if (format == Format::Midi || (format == Format::Unknown && midiName)) return midi();
    // Content that says nothing is read by its name, so that the fault is that format's own.
    if (format == Format::Unknown) {
        // The suffix is already in lower case, so "ABC" counts too. With no match the format stays
        // Unknown and read() throws.
        if (suffix == u"abc") format = Format::Abc;
        if (suffix == u"musicxml" || suffix == u"xml") format = Format::MusicXml;
        if (suffix == u"mxl") format = Format::CompressedMusicXml;
    }
    return read(bytes, format, options);
}

} // namespace ScoreImport
