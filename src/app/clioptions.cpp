/*
 * Reads option values in three layers: number() parses the text, one positive() adds the sign
 * test, and the other adds the option lookup and the message.
 */
#include "app/clioptions.h"

#include <cmath>

std::optional<double> CliOptions::number(const QString& text) {
    const qsizetype slash = text.indexOf(u'/');
    bool ok = false;
    double value = (slash < 0 ? text : text.left(slash)).trimmed().toDouble(&ok);
    if (ok && slash >= 0) {
        const double below = text.mid(slash + 1).trimmed().toDouble(&ok);
        // Text after a second slash fails to parse here, so "1/2/3" gives nothing; "-1/2" passes
        // as -0.5.
        ok = ok && below > 0;
        if (ok) value /= below;
    }
    if (!ok || !std::isfinite(value)) return std::nullopt;
    return value;
}

std::optional<double> CliOptions::positive(const QString& text) {
    const auto value = number(text);
    if (!value || !(*value > 0)) return std::nullopt;
    return value;
}

bool CliOptions::positive(const QCommandLineParser& parser, const QString& name, double& value,
                          QString& error) {
    // An absent option counts as success and leaves value untouched, so the caller's default
    // stands.
    if (!parser.isSet(name)) return true;
    const auto v = positive(parser.value(name));
    if (!v) {
        error = QStringLiteral("--%1 takes a number above 0, not '%2'").arg(name, parser.value(name));
        return false;
    }
    value = *v;
    return true;
}
