// player-sim: the player unit's side of the upload on a pseudo-terminal, for the tests and for users
// without the hardware. It prints the device path of the terminal as its first line, answers "S" to
// "S", echoes the two count bytes ("expecting N bytes" on its output), answers every data byte with
// the same byte and stores the data bytes in an EEPROM image file from address 0 (the rest erased,
// FF). When the sender has sent N bytes or hangs up it prints "received N bytes" and exits.
// --latency MS holds every reply until the next multiple of MS milliseconds, as a USB serial adapter
// holds what it received for its latency timer. --fault mute=K is a unit that hangs after K data
// bytes: it keeps the line open but neither answers nor stores anything more.
//
//   player-sim --image FILE [--size 8K|32K] [--pace] [--latency MS]
//              [--fault silent|reply=X|lowercase|slow=MS|hangup=K|mute=K]

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <termios.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum class Fault { None, Silent, Reply, Lowercase, Slow, Hangup, Mute };

struct Options {
    std::string image;
    std::size_t size = 32768;
    bool pace = false;
    Fault fault = Fault::None;
    unsigned char handshakeReply = 'S';
    long slowMs = 0;
    long hangupAfter = 0;
    long muteAfter = 0;
    long latencyMs = 0;
};

// 10 bits (start, 8 data, stop) at 9600 baud.
constexpr long ByteNanos = 1'041'667;

volatile sig_atomic_t interrupted = 0;
void onSignal(int) {
    interrupted = 1;
}

const char* const kHelp =
    "usage: player-sim --image FILE [--size 8K|32K] [--pace] [--latency MS]\n"
    "                  [--fault silent|reply=X|lowercase|slow=MS|hangup=K|mute=K]\n"
    "\n"
    "Plays the player unit on a pseudo-terminal: prints the terminal's device path, answers the\n"
    "upload's handshake and every data byte, writes what it received into an EEPROM image, then\n"
    "prints \"received N bytes\" and ends.\n"
    "\n"
    "  --image FILE     the EEPROM image written (from address 0; the rest erased to FF)\n"
    "  --size 8K|32K    the image's size: a 24LC64 or a 24LC256 (32K unless told)\n"
    "  --pace           answer at the speed of a real 9600-baud line (about 2 ms a byte)\n"
    "  --latency MS     hold every answer until the next multiple of MS milliseconds, as a USB\n"
    "                   adapter's latency timer does (16 for an FTDI chip as it comes)\n"
    "  --fault F        misbehave:\n"
    "                     silent     never answer\n"
    "                     reply=X    answer X to the handshake\n"
    "                     lowercase  answer \"s\" to the handshake\n"
    "                     slow=MS    every answer late by MS milliseconds\n"
    "                     hangup=K   hang up after K data bytes\n"
    "                     mute=K     after K data bytes, stay on the line without answering\n"
    "  --help           this text\n";

[[noreturn]] void usage(const char* why) {
    std::fprintf(stderr,
                 "player-sim: %s\n"
                 "usage: player-sim --image FILE [--size 8K|32K] [--pace] [--latency MS]\n"
                 "                  [--fault silent|reply=X|lowercase|slow=MS|hangup=K|mute=K]\n",
                 why);
    std::exit(2);
}

bool parseCount(const std::string& text, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0' || v < 0) return false;
    out = v;
    return true;
}

Options parseOptions(int argc, char** argv) {
    Options o;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&]() -> std::string {
            if (i + 1 >= argc) usage(("missing value after " + a).c_str());
            return argv[++i];
        };
        if (a == "--help" || a == "-h") {
            std::fputs(kHelp, stdout);
            std::exit(0);
        } else if (a == "--image") {
            o.image = value();
        } else if (a == "--size") {
            const std::string v = value();
            if (v == "8K" || v == "8k")
                o.size = 8192;
            else if (v == "32K" || v == "32k")
                o.size = 32768;
            else
                usage("--size takes 8K or 32K");
        } else if (a == "--pace") {
            o.pace = true;
        } else if (a == "--latency") {
            if (!parseCount(value(), o.latencyMs) || o.latencyMs == 0)
                usage("--latency takes a number of milliseconds above 0");
        } else if (a == "--fault") {
            const std::string v = value();
            if (v == "silent") {
                o.fault = Fault::Silent;
            } else if (v == "lowercase") {
                o.fault = Fault::Lowercase;
                o.handshakeReply = 's';
            } else if (v.rfind("reply=", 0) == 0 && v.size() == 7) {
                o.fault = Fault::Reply;
                o.handshakeReply = static_cast<unsigned char>(v[6]);
            } else if (v.rfind("slow=", 0) == 0 && parseCount(v.substr(5), o.slowMs)) {
                o.fault = Fault::Slow;
            } else if (v.rfind("hangup=", 0) == 0 && parseCount(v.substr(7), o.hangupAfter)) {
                o.fault = Fault::Hangup;
            } else if (v.rfind("mute=", 0) == 0 && parseCount(v.substr(5), o.muteAfter)) {
                o.fault = Fault::Mute;
            } else {
                usage("unknown fault");
            }
        } else {
            usage(("unknown option " + a).c_str());
        }
    }
    if (o.image.empty()) usage("--image FILE is required");
    return o;
}

long long nowNanos() {
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

// Sleeps to shortly before the deadline and spins the rest: a wake-up from sleep comes late by
// tens of microseconds, which would add up over thousands of paced bytes.
void sleepUntil(long long deadline) {
    constexpr long long Spin = 200'000;
    const long long wake = deadline - Spin;
    if (wake > nowNanos()) {
        timespec t{};
        t.tv_sec = static_cast<time_t>(wake / 1'000'000'000LL);
        t.tv_nsec = static_cast<long>(wake % 1'000'000'000LL);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &t, nullptr) == EINTR && !interrupted) {
        }
    }
    while (nowNanos() < deadline && !interrupted) {
    }
}

void makeRaw(int fd) {
    termios tio{};
    if (tcgetattr(fd, &tio) != 0) return;
    cfmakeraw(&tio);
    cfsetispeed(&tio, B9600);
    cfsetospeed(&tio, B9600);
    tcsetattr(fd, TCSANOW, &tio);
}

class Unit {
public:
    explicit Unit(const Options& o) : m_o(o), m_image(o.size, 0xFF) {}

    int run() {
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master < 0 || grantpt(m_master) != 0 || unlockpt(m_master) != 0) {
            std::perror("player-sim: pseudo-terminal");
            return 1;
        }
        const char* name = ptsname(m_master);
        if (!name) {
            std::perror("player-sim: ptsname");
            return 1;
        }
        m_slavePath = name;
        openKeeper();
        std::printf("%s\n", m_slavePath.c_str());
        std::fflush(stdout);

        unsigned char buffer[4096];
        while (!interrupted) {
            pollfd p{m_master, POLLIN, 0};
            const int ready = poll(&p, 1, -1);
            if (ready < 0) {
                if (errno == EINTR) continue;
                std::perror("player-sim: poll");
                break;
            }
            if (p.revents & POLLIN) {
                const ssize_t n = read(m_master, buffer, sizeof buffer);
                if (n > 0) {
                    // The sender has the terminal open now; let go of ours so that its closing
                    // shows as a hang-up.
                    closeKeeper();
                    for (ssize_t i = 0; i < n && !m_finished; ++i)
                        take(buffer[i]);
                    if (m_finished) break;
                    continue;
                }
                if (n < 0 && errno != EIO) {
                    std::perror("player-sim: read");
                    break;
                }
            }
            if (p.revents & (POLLHUP | POLLERR | POLLIN)) {
                if (!onHangup()) break;
            }
        }
        finish();
        return 0;
    }

private:
    enum class Phase { AwaitS, AwaitHigh, AwaitLow, Data };

    void openKeeper() {
        if (m_keeper >= 0) return;
        m_keeper = open(m_slavePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        if (m_keeper >= 0) makeRaw(m_keeper);
    }
    void closeKeeper() {
        if (m_keeper < 0) return;
        close(m_keeper);
        m_keeper = -1;
    }

    // Every slave descriptor is closed. A sender that gives up during the handshake may come back
    // (a second try after a failed handshake), so the unit waits for it; once data is flowing a
    // hang-up ends the session. Returns false when the session is over.
    bool onHangup() {
        if (m_phase == Phase::Data) return false;
        m_phase = Phase::AwaitS;
        openKeeper();
        if (m_keeper < 0) {
            // The terminal is still held exclusively by a sender that is going away.
            usleep(2000);
        }
        return true;
    }

    void take(unsigned char byte) {
        const long long arrived = arrival();
        switch (m_phase) {
        case Phase::AwaitS:
            if (byte != 'S') return;
            m_phase = Phase::AwaitHigh;
            reply(m_o.handshakeReply, arrived);
            return;
        case Phase::AwaitHigh:
            m_high = byte;
            m_phase = Phase::AwaitLow;
            reply(byte, arrived);
            return;
        case Phase::AwaitLow:
            m_expected = m_high * 256L + byte;
            m_phase = Phase::Data;
            reply(byte, arrived);
            std::printf("expecting %ld bytes\n", m_expected);
            std::fflush(stdout);
            if (m_expected == 0 || (m_o.fault == Fault::Hangup && m_o.hangupAfter == 0)) m_finished = true;
            return;
        case Phase::Data:
            if (m_o.fault == Fault::Mute && m_received >= m_o.muteAfter) return;
            if (static_cast<std::size_t>(m_received) < m_image.size()) m_image[m_received] = byte;
            ++m_received;
            reply(byte, arrived);
            if (m_o.fault == Fault::Hangup && m_received >= m_o.hangupAfter) m_finished = true;
            if (m_received >= m_expected) {
                m_finished = true;
                m_complete = true;
            }
            return;
        }
    }

    // When the byte just read has fully arrived at the unit on a real line.
    long long arrival() {
        const long long now = nowNanos();
        if (!m_o.pace) return now;
        m_inEnd = std::max(now, m_inEnd) + ByteNanos;
        return m_inEnd;
    }

    void reply(unsigned char byte, long long arrived) {
        if (m_o.fault == Fault::Silent) return;
        long long ready = arrived + m_o.slowMs * 1'000'000LL;
        if (m_o.pace) {
            ready = std::max(ready, m_outEnd) + ByteNanos;
            m_outEnd = ready;
        }
        if (m_o.latencyMs > 0) {
            // The adapter's timer runs freely; what came in waits for its next expiry.
            const long long period = m_o.latencyMs * 1'000'000LL;
            ready = m_epoch + (ready - m_epoch + period - 1) / period * period;
        }
        if (m_o.pace || m_o.slowMs > 0 || m_o.latencyMs > 0) sleepUntil(ready);
        while (write(m_master, &byte, 1) < 0 && errno == EINTR) {
        }
    }

    void writeImage() {
        FILE* f = std::fopen(m_o.image.c_str(), "wb");
        if (!f || std::fwrite(m_image.data(), 1, m_image.size(), f) != m_image.size() ||
            std::fclose(f) != 0) {
            std::perror(("player-sim: " + m_o.image).c_str());
            return;
        }
    }

    void finish() {
        writeImage();
        if (m_received > static_cast<long>(m_image.size()))
            std::fprintf(stderr, "player-sim: %ld bytes beyond the %zu-byte image were dropped\n",
                         m_received - static_cast<long>(m_image.size()), m_image.size());
        std::printf("received %ld bytes\n", m_received);
        std::fflush(stdout);
        if (m_complete) waitForHangup();
        closeKeeper();
        close(m_master);
    }

    // Closing the master at once would flush the last reply out of the sender's input, so give
    // the sender a moment to read it and close its side.
    void waitForHangup() {
        const long long deadline = nowNanos() + 2'000'000'000LL;
        unsigned char scratch[256];
        while (!interrupted) {
            const long long left = deadline - nowNanos();
            if (left <= 0) return;
            pollfd p{m_master, POLLIN, 0};
            const int ready = poll(&p, 1, static_cast<int>(left / 1'000'000) + 1);
            if (ready < 0 && errno == EINTR) continue;
            if (ready <= 0) return;
            if (p.revents & POLLHUP) return;
            if (read(m_master, scratch, sizeof scratch) <= 0) return;
        }
    }

    const Options& m_o;
    std::vector<unsigned char> m_image;
    std::string m_slavePath;
    int m_master = -1;
    int m_keeper = -1;
    Phase m_phase = Phase::AwaitS;
    long m_high = 0;
    long m_expected = 0;
    long m_received = 0;
    bool m_finished = false;
    bool m_complete = false;
    long long m_inEnd = 0;
    long long m_outEnd = 0;
    const long long m_epoch = nowNanos();
};

} // namespace

int main(int argc, char** argv) {
    const Options options = parseOptions(argc, argv);
    // Pacing sleeps to absolute deadlines; the default timer slack would add ~50 us to each.
    prctl(PR_SET_TIMERSLACK, 1UL, 0, 0, 0);
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGINT, &sa, nullptr);
    sigaction(SIGTERM, &sa, nullptr);
    signal(SIGPIPE, SIG_IGN);
    Unit unit(options);
    return unit.run();
}
