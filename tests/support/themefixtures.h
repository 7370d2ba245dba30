#pragma once

// Themes for the tests of commands that write many pages: a MIDI file of as many sixteenth notes as
// asked (72 to a page), compiled data of many pages, and the runs of the command-line tool.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace ThemeFixtures {

// A format 0 file at 96 ticks a crotchet: `notes` sixteenths one after the other, climbing an octave
// from middle C again and again; `lowest` moves them all.
inline QByteArray sixteenths(int notes, int lowest = 60) {
    auto vlq = [](quint32 n) {
        QByteArray b(1, char(n & 0x7f));
        while (n >>= 7)
            b.prepend(char((n & 0x7f) | 0x80));
        return b;
    };
    QByteArray track;
    for (int i = 0; i < notes; ++i) {
        const char key = char(lowest + i % 12);
        track += vlq(0) + QByteArray("\x90") + key + char(64);
        track += vlq(24) + QByteArray("\x80") + key + char(0);
    }
    track += vlq(0) + QByteArray("\xff\x2f\x00", 3);
    auto be = [](quint32 v, int bytes) {
        QByteArray b;
        for (int i = bytes - 1; i >= 0; --i)
            b += char((v >> (8 * i)) & 0xff);
        return b;
    };
    return "MThd" + be(6, 4) + be(0, 2) + be(1, 2) + be(96, 2) + "MTrk" + be(track.size(), 4) + track;
}
constexpr int SixteenthsAPage = 72;

// Compiled data of `pages` pages, full (36 one-note records each) but for the last, which holds 10:
// E1 crotchets on the pages up to `lastOfFirstKind`, F1 ones after it.
inline QByteArray cncOfPages(int pages, int lastOfFirstKind) {
    QByteArray cnc;
    for (int page = 1; page <= pages; ++page)
        for (int column = 0; column < (page < pages ? 36 : 10); ++column)
            cnc += page <= lastOfFirstKind ? "H'44', H'00', H'50'\r\n" : "H'45', H'00', H'50'\r\n";
    return cnc + '#' + QByteArray::number(cnc.count('\n') * 3) + "\r\n";
}

inline bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

struct Run {
    int status = -1;
    QString out, err;
};

inline Run cli(const QString& work, const QStringList& arguments, QProcess* prepared = nullptr) {
    QProcess own;
    QProcess& p = prepared ? *prepared : own;
    p.setWorkingDirectory(work);
    p.start(QStringLiteral(CANTORIX_BIN_DIR "/cantorix-cli"), arguments);
    Run r;
    if (!p.waitForFinished(60000)) return r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = QString::fromLocal8Bit(p.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(p.readAllStandardError());
    return r;
}

} // namespace ThemeFixtures
