#pragma once

// How records are played: the tempo, the length of every rest, how long a note of a tuning theme
// holds, and how many notes may sound at once. "Hear notes" belongs to the editor and is kept in the
// same file.
struct PlayerSettings {
    double tempo = 120;    // crotchets a minute
    double restLength = 1; // crotchets
    double tuningTime = 2; // seconds
    int voiceLimit = 0;    // 0: every note sounds
    bool hearNotes = true;

    double crotchetSeconds() const { return 60.0 / tempo; }
    bool operator==(const PlayerSettings&) const = default;
};
