/*
 * Turns text into numbers and numbers into text, without any state. Reading takes characters until
 * one does not fit and reports no error, so a caller cannot tell a real 0 from unreadable text.
 * Writing is layered: plainNumber makes the digits, convertedNumber adds the sign column and
 * printedNumber the closing blank.
 */
#include "shell/numbers.h"

#include <cmath>

namespace Numbers {

namespace {
bool isSkipped(QChar c) { return c == u' ' || c == u'\t'; }

int digitValue(QChar c, int base) {
    int v = -1;
    if (c >= u'0' && c <= u'9') v = c.unicode() - u'0';
    else if (c >= u'a' && c <= u'f') v = c.unicode() - u'a' + 10;
    else if (c >= u'A' && c <= u'F') v = c.unicode() - u'A' + 10;
    // A digit too large for the base is no digit: "9" ends an octal number.
    return (v >= 0 && v < base) ? v : -1;
}
} // namespace

double leadingNumber(QStringView text) {
    qsizetype i = 0;
    const qsizetype n = text.size();
    auto skip = [&] {
        while (i < n && isSkipped(text[i])) ++i;
    };
    skip();
    if (i + 1 < n && text[i] == u'&') {
        const QChar p = text[i + 1].toUpper();
        const int base = p == u'H' ? 16 : p == u'O' ? 8 : 0;
        if (base) {
            i += 2;
            double v = 0;
            for (; i < n; ++i) {
                if (isSkipped(text[i])) continue;
                const int d = digitValue(text[i], base);
                if (d < 0) break;
                // "&H1F" gives 1, then 1 * 16 + 15 = 31.
                v = v * base + d;
            }
            // Too many digits for a number: read as none, as the decimal form below does.
            return std::isfinite(v) ? v : 0;
        }
    }
    QString digits;
    if (i < n && (text[i] == u'+' || text[i] == u'-')) {
        if (text[i] == u'-') digits += u'-';
        ++i;
    }
    bool any = false, point = false;
    for (; i < n; ++i) {
        const QChar c = text[i];
        if (isSkipped(c)) continue;
        if (c >= u'0' && c <= u'9') {
            digits += c;
            any = true;
        } else if (c == u'.' && !point) {
            digits += c;
            point = true;
        } else {
            break;
        }
    }
    if (!any) return 0;
    // Optional exponent: E or D, an optional sign and at least one digit.
    if (i < n && (text[i].toUpper() == u'E' || text[i].toUpper() == u'D')) {
        // The exponent is read ahead with its own index and joined on only if it has a digit:
        // "1.5D2" becomes "1.5e2", which is 150, while "12E" stays 12.
        qsizetype j = i + 1;
        QString exp = QStringLiteral("e");
        while (j < n && isSkipped(text[j])) ++j;
        if (j < n && (text[j] == u'+' || text[j] == u'-')) exp += text[j++];
        bool expDigits = false;
        for (; j < n; ++j) {
            if (isSkipped(text[j])) continue;
            if (text[j] < u'0' || text[j] > u'9') break;
            exp += text[j];
            expDigits = true;
        }
        if (expDigits) digits += exp;
    }
    bool ok = false;
    const double v = digits.toDouble(&ok);
    return ok ? v : 0;
}

int leadingHex(QStringView text) {
    int v = 0;
    for (QChar c : text) {
        // Blanks end the number here, unlike in leadingNumber: "2A 1" gives 2 * 16 + 10 = 42.
        const int d = digitValue(c, 16);
        if (d < 0) break;
        v = v * 16 + d;
    }
    return v;
}

// nearbyint follows the current floating-point rounding mode; halves go to even only while that
// mode is the default one.
double roundHalfEven(double value) { return std::nearbyint(value); }

QString plainNumber(double value) {
    // Catches minus zero too, which would otherwise come out as "-0".
    if (value == 0) return QStringLiteral("0");
    // The 'g' form changes to an exponent below 0.0001 and from 1e15 upwards, where it gives
    // "1e+15".
    QString s = QString::number(value, 'g', 15);
    if (s.contains(u'e')) {
        // Large or tiny values: keep the mantissa without trailing zeros, as the runtime prints them.
        return s.toUpper();
    }
    return s;
}

QString convertedNumber(double value) {
    const QString s = plainNumber(value);
    return value < 0 ? s : u' ' + s;
}

QString printedNumber(double value) { return convertedNumber(value) + u' '; }

// Only the last two characters survive, so 7 and 107 both give "07".
QString twoDigit(double value) { return (u'0' + plainNumber(value)).right(2); }

} // namespace Numbers
