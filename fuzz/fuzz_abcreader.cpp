// The ABC reader fed with arbitrary text: a fault names a line and column inside the text; what reads
// has notes in time order and lays out into pages the report accounts for.
#include "interchange/abcreader.h"
#include "interchange/scorelayout.h"
#include "shell/failure.h"

#include <QRegularExpression>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    Score::Model model;
    try {
        model = AbcReader::read(bytes);
    } catch (const Failure& f) {
        static const QRegularExpression fault(
            QStringLiteral("^ABC fault( at line (\\d+), column (\\d+))?: .+$"),
            QRegularExpression::DotMatchesEverythingOption);
        const auto m = fault.match(f.description());
        if (f.number() != AbcReader::FaultNumber || !m.hasMatch()) __builtin_trap();
        if (m.hasCaptured(2) && m.captured(2).toLongLong() > bytes.count('\n') + 1) __builtin_trap();
        return 0;
    }
    for (qsizetype i = 1; i < model.notes.size(); ++i)
        if (model.notes[i].onset < model.notes[i - 1].onset || model.notes[i].length < 0) __builtin_trap();
    ScoreLayout::Options options;
    options.chords = true;
    const ScoreLayout::Theme theme = ScoreLayout::layout(model, options);
    const ScoreLayout::Report& r = theme.report;
    if (r.notesRead != model.notes.size() || r.notesRead != r.notesWritten + r.notesDropped())
        __builtin_trap();
    if (r.pagesWritten != theme.pages.size() || r.pagesWritten > 99) __builtin_trap();
    return 0;
}
