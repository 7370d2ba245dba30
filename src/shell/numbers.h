#pragma once

#include <QString>
#include <QStringView>

// Number rules shared by settings values, page-file fields, page numbers and typed names.
namespace Numbers {

// The leading number of a text: blanks and tabs are skipped, an optional sign, digits with an optional
// point, fraction and exponent; reading stops at the first other character; no digits gives 0, and
// so does a number too large to hold. "&H" and "&O" read hexadecimal and octal digits.
double leadingNumber(QStringView text);

// Hexadecimal digits at the start of a text (no prefix); none gives 0.
int leadingHex(QStringView text);

// Rounds to the nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4).
double roundHalfEven(double value);

// A number converted to text: decimal, up to 15 significant digits, no trailing zeros or point,
// with no leading blank ("9600", "0.29", "-1").
QString plainNumber(double value);

// A number converted to text with a leading blank in place of a plus sign (" 16", "-3").
QString convertedNumber(double value);

// A number written into a text file as a number: leading blank in place of a plus sign and one
// trailing blank (" 16 ").
QString printedNumber(double value);

// Two-digit form used for page numbers: "0" put in front of the decimal text, then its last two
// characters ("01" for 1, "12" for 12, "00" for 100).
QString twoDigit(double value);

} // namespace Numbers
