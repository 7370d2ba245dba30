// The MusicXML reader fed with arbitrary bytes: a fault names a line and column; what reads has notes
// in time order and lays out into pages the report accounts for. Bytes that begin as a zip go to the
// compressed reader.
#include "interchange/musicxmlreader.h"
#include "interchange/scorelayout.h"
#include "shell/failure.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const bool zip = bytes.startsWith("PK");
    Score::Model model;
    try {
        model = zip ? MusicXmlReader::readCompressed(bytes) : MusicXmlReader::read(bytes);
    } catch (const Failure& f) {
        static const QRegularExpression fault(
            QStringLiteral("^(MusicXML fault at line \\d+, column \\d+|compressed MusicXML fault): .+$"),
            QRegularExpression::DotMatchesEverythingOption);
        if (f.number() != MusicXmlReader::FaultNumber || !fault.match(f.description()).hasMatch())
            __builtin_trap();
        return 0;
    }
    for (qsizetype i = 1; i < model.notes.size(); ++i)
        if (model.notes[i].onset < model.notes[i - 1].onset || model.notes[i].length < 0) __builtin_trap();
    const ScoreLayout::Theme theme = ScoreLayout::layout(model, {});
    const ScoreLayout::Report& r = theme.report;
    if (r.notesRead != model.notes.size() || r.notesRead != r.notesWritten + r.notesDropped())
        __builtin_trap();
    if (r.pagesWritten != theme.pages.size() || r.pagesWritten > 99) __builtin_trap();
    return 0;
}
