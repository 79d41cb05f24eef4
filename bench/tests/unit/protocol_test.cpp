/*
 * Checks the child-to-parent message protocol through a real pipe. rcBenchWriteMessage puts a
 * header and a payload on the write end, and rcBenchReadMessage takes one whole message back. A
 * per-kind rcBenchDecode function then checks the payload's size and contents before it fills a
 * typed struct. Pipe owns both descriptors, and the tests close the writer before reading so that
 * a reader at the end of the data sees end of stream instead of blocking. The cases cover a round
 * trip of every kind, streams cut at each point of a message, payloads whose size or count
 * disagrees with their kind, and times that are negative, infinite or not a number.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "bench/program/run/protocol.h"

namespace {

// The bytes a writer sent, as a reader on the other end of a pipe finds them.
struct Pipe {
    // Index 0 is the read end and 1 the write end, as pipe() fills them; -1 marks an end already
    // closed, so neither closeWriter nor the destructor closes it twice.
    int fds[2] = {-1, -1};
    // A failure is recorded with EXPECT and the test goes on; gtest's fatal ASSERT macros are
    // meant for functions returning void, not constructors.
    Pipe() { EXPECT_EQ(pipe(fds), 0); }
    // Closes whatever is still open, so a test that stops early on a failed ASSERT leaves no
    // descriptor behind.
    ~Pipe() {
        closeWriter();
        if (fds[0] >= 0) close(fds[0]);
    }
    // Closing the only write end is what lets a read past the last byte return end of file; with
    // the writer open the read would wait for more bytes.
    void closeWriter() {
        if (fds[1] >= 0) close(fds[1]);
        fds[1] = -1;
    }
    // Writes the bytes exactly as given, with no header added, so a test can put a torn or forged
    // message on the wire; a partial write fails the test rather than being retried.
    void writeRaw(const std::string& bytes) { ASSERT_EQ(write(fds[1], bytes.data(), bytes.size()), (ssize_t)bytes.size()); }
};

// Builds a header as the raw bytes of the struct, padding included, so tests can forge messages
// without the writer; the fourth field is the payload length the header claims, whatever actually
// follows it.
std::string header(int32_t kind, int32_t config, int32_t value, uint32_t bytes) {
    BenchMessageHeader h{kind, config, value, bytes};
    return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}

}  // namespace

// One message of each kind is written in order, then the writer is closed and all are read back in
// the same order. The header's config and value fields come back unchanged, as the checks on
// m.header show.
TEST(BenchProtocol, EveryMessageComesBackAsItWasSent) {
    Pipe pipe;
    // The braces zero every field, including the bytes after each copied string in the text
    // fields.
    WindowMessage window{};
    rcBenchCopyText(window.renderer, sizeof window.renderer, "llvmpipe (LLVM 15.0.6, 256 bits)");
    rcBenchCopyText(window.version, sizeof window.version, "4.5 (Compatibility Profile) Mesa 22.3.6");
    rcBenchCopyText(window.swapControl, sizeof window.swapControl, "GLX_EXT_swap_control");
    window.swapInterval = 0;
    window.driverRunning = 1;
    window.windowInitMs = 12.5;
    // A config of -1 is read back unchanged below, so a negative header field survives the trip.
    ASSERT_TRUE(rcBenchWriteMessage(pipe.fds[1], RC_MSG_WINDOW, -1, 0, &window, sizeof window));
    FramesMessage head{40.25};
    // The first sample's GPU time is NaN, the one unknown value the decoder accepts; the decoded
    // copy must still be NaN.
    std::vector<FrameSample> samples = {{2.0, 1.5, NAN}, {3.0, 2.5, 1.0}};
    // The frames payload is the FramesMessage head followed directly by the raw samples; its
    // length must agree with the count 2 passed as the header's value.
    std::string frames(reinterpret_cast<const char*>(&head), sizeof head);
    frames.append(reinterpret_cast<const char*>(samples.data()), samples.size() * sizeof(FrameSample));
    ASSERT_TRUE(rcBenchWriteMessage(pipe.fds[1], RC_MSG_FRAMES, 1, 2, frames.data(), frames.size()));
    PictureMessage picture{RC_BENCH_FAIL, 80, 0.25, {}};
    rcBenchCopyText(picture.note, sizeof picture.note, "the reference is 640x400");
    ASSERT_TRUE(rcBenchWriteMessage(pipe.fds[1], RC_MSG_PICTURE, 1, 0, &picture, sizeof picture));
    LoadMessage load{182, 89000.0f};
    ASSERT_TRUE(rcBenchWriteMessage(pipe.fds[1], RC_MSG_LOAD, 1, 0, &load, sizeof load));
    double own = 0.04;
    ASSERT_TRUE(rcBenchWriteMessage(pipe.fds[1], RC_MSG_OWN, 1, 0, &own, sizeof own));
    // sizeof why counts the terminating zero, so the payload ends in a zero byte.
    const char why[] = "GL_INVALID_ENUM (0x0500)";
    // The lost phase travels in the header's value field and is checked as m.header.value after
    // decoding.
    ASSERT_TRUE(rcBenchWriteMessage(pipe.fds[1], RC_MSG_LOST, 1, RC_PHASE_LOAD, why, sizeof why));
    // DONE carries no payload: a null pointer with length 0 is a whole message.
    ASSERT_TRUE(rcBenchWriteMessage(pipe.fds[1], RC_MSG_DONE, 1, 0, nullptr, 0));
    pipe.closeWriter();

    // One BenchMessage is reused for every read below.
    BenchMessage m;
    WindowMessage w;
    ASSERT_TRUE(rcBenchReadMessage(pipe.fds[0], &m));
    ASSERT_TRUE(rcBenchDecodeWindow(&m, &w));
    EXPECT_STREQ(w.renderer, window.renderer);
    EXPECT_STREQ(w.swapControl, "GLX_EXT_swap_control");
    EXPECT_EQ(w.windowInitMs, 12.5);
    EXPECT_EQ(m.header.config, -1);

    FramesMessage h;
    std::vector<FrameSample> got;
    ASSERT_TRUE(rcBenchReadMessage(pipe.fds[0], &m));
    ASSERT_TRUE(rcBenchDecodeFrames(&m, &h, &got));
    EXPECT_EQ(h.startupMs, 40.25);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[1].wallMs, 3.0);
    // NaN never compares equal to itself, so isnan is used instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(got[0].gpuMs));
    EXPECT_EQ(m.header.config, 1);

    PictureMessage p;
    ASSERT_TRUE(rcBenchReadMessage(pipe.fds[0], &m));
    ASSERT_TRUE(rcBenchDecodePicture(&m, &p));
    EXPECT_EQ(p.validation, RC_BENCH_FAIL);
    EXPECT_STREQ(p.note, "the reference is 640x400");

    LoadMessage l;
    ASSERT_TRUE(rcBenchReadMessage(pipe.fds[0], &m));
    ASSERT_TRUE(rcBenchDecodeLoad(&m, &l));
    EXPECT_EQ(l.triangles, 182);

    double o = 0.0;
    ASSERT_TRUE(rcBenchReadMessage(pipe.fds[0], &m));
    ASSERT_TRUE(rcBenchDecodeOwn(&m, &o));
    // Exact equality is expected because the payload is the double's own bytes as written above.
    EXPECT_EQ(o, 0.04);

    std::string reason;
    ASSERT_TRUE(rcBenchReadMessage(pipe.fds[0], &m));
    ASSERT_TRUE(rcBenchDecodeLost(&m, &reason));
    EXPECT_EQ(reason, "GL_INVALID_ENUM (0x0500)");
    EXPECT_EQ(m.header.value, RC_PHASE_LOAD);

    ASSERT_TRUE(rcBenchReadMessage(pipe.fds[0], &m));
    EXPECT_EQ(m.header.kind, RC_MSG_DONE);
    EXPECT_FALSE(rcBenchReadMessage(pipe.fds[0], &m));  // the end of the stream
}

// A child that dies mid-write leaves a torn message: the reader takes no
// part of it.
TEST(BenchProtocol, ATornOrOversizedMessageIsRefused) {
    const double own = 1.0;
    // A complete OWN message, a header and one double, from which each case takes a prefix.
    const std::string whole = header(RC_MSG_OWN, 0, 0, sizeof own) + std::string(reinterpret_cast<const char*>(&own), sizeof own);
    // In the last case the header claims 0xFFFFFFF0 payload bytes but only four follow. Whether
    // the reader refuses the length itself or the short stream, it must return false.
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"nothing at all", ""},
        {"half a header", whole.substr(0, sizeof(BenchMessageHeader) / 2)},
        {"a header without its payload", whole.substr(0, sizeof(BenchMessageHeader))},
        {"a payload cut short", whole.substr(0, whole.size() - 1)},
        {"a payload larger than any run sends", header(RC_MSG_FRAMES, 0, 0, 0xFFFFFFF0u) + "xxxx"},
    };
    // Each case gets a fresh pipe holding only its bytes, closed at once, so the reader meets end
    // of stream inside the message instead of waiting.
    for (const auto& c : cases) {
        Pipe pipe;
        // An empty string is not written at all, so the first case is a pipe closed before any
        // byte, an end of stream before any header.
        if (!c.bytes.empty()) pipe.writeRaw(c.bytes);
        pipe.closeWriter();
        BenchMessage m;
        EXPECT_FALSE(rcBenchReadMessage(pipe.fds[0], &m)) << c.what;
    }
}

// A whole message whose payload does not fit its kind decodes to nothing,
// and text without its end is cut at the field's end.
TEST(BenchProtocol, APayloadThatDoesNotFitItsKindIsRefused) {
    BenchMessage m;
    // Sets m to a message of the kind with the payload given.
    auto message = [&m](int32_t kind, int32_t value, std::string payload) {
        // The header's length always matches the payload here, so only the kind, the count in
        // value or the payload's size can make a decode fail.
        m.header = BenchMessageHeader{kind, 0, value, static_cast<uint32_t>(payload.size())};
        m.payload.assign(payload.begin(), payload.end());
        return &m;
    };
    FramesMessage head;
    std::vector<FrameSample> samples;
    // Exactly one head and one sample of zero bytes; all-zero times are valid, so only the count
    // in value decides.
    const std::string oneFrame(sizeof(FramesMessage) + sizeof(FrameSample), '\0');
    EXPECT_TRUE(rcBenchDecodeFrames(message(RC_MSG_FRAMES, 1, oneFrame), &head, &samples));
    EXPECT_FALSE(rcBenchDecodeFrames(message(RC_MSG_FRAMES, 2, oneFrame), &head, &samples));   // says two
    EXPECT_FALSE(rcBenchDecodeFrames(message(RC_MSG_FRAMES, -1, oneFrame), &head, &samples));  // says fewer than none
    EXPECT_FALSE(rcBenchDecodeFrames(message(RC_MSG_OWN, 1, oneFrame), &head, &samples));      // another kind
    double own;
    // Four bytes, fewer than a double holds.
    EXPECT_FALSE(rcBenchDecodeOwn(message(RC_MSG_OWN, 0, "1234"), &own));
    LoadMessage load;
    // One byte too many is refused as well as too few: the size must match exactly.
    EXPECT_FALSE(rcBenchDecodeLoad(message(RC_MSG_LOAD, 0, std::string(sizeof load + 1, '\0')), &load));

    WindowMessage window;
    std::string full(sizeof window, 'x');  // no terminating zero anywhere
    ASSERT_TRUE(rcBenchDecodeWindow(message(RC_MSG_WINDOW, 0, full), &window));
    // With no zero in the payload, each text field is still ended at its last byte, so strlen
    // gives the field size minus one.
    EXPECT_EQ(std::strlen(window.renderer), sizeof window.renderer - 1);
    EXPECT_EQ(std::strlen(window.swapControl), sizeof window.swapControl - 1);
    std::string why;
    // The text stops at the first zero, and the bytes after it are dropped.
    ASSERT_TRUE(rcBenchDecodeLost(message(RC_MSG_LOST, RC_PHASE_LOAD, std::string("hung") + '\0' + "junk"), &why));
    EXPECT_EQ(why, "hung");
    // With no zero at all, the whole payload becomes the reason.
    ASSERT_TRUE(rcBenchDecodeLost(message(RC_MSG_LOST, RC_PHASE_LOAD, "no end"), &why));
    EXPECT_EQ(why, "no end");
}

// The times of the frames and of a segment drive the runner's deadlines, the
// casts that make them and the paired plot's axis: one that no clock gives
// (below zero, not a number, infinite, or beyond any run's length) refuses
// the whole message, where it once reached a double-to-integer cast with
// infinity. A frame's GPU time may be NaN: unknown.
TEST(BenchProtocol, ATimeNoClockGivesRefusesItsMessage) {
    // huge is finite yet refused, so passing the finiteness check alone does not make a time
    // acceptable.
    const double inf = INFINITY, nan = NAN, huge = 1e300;
    // Each row sets the head's startup time and the second sample's three times. The GPU time
    // equal to RC_BENCH_MAX_MESSAGE_MS decodes, so the cap is inclusive. Any negative, infinite or
    // above-cap time is refused, and so is a NaN wall or startup time.
    const struct {
        double startup, wall, cpu, gpu;
        bool decoded;
    } frames[] = {
        {40.0, 2.0, 1.5, nan, true},
        {0.0, 0.0, 0.0, 0.0, true},
        {40.0, 2.0, 1.5, RC_BENCH_MAX_MESSAGE_MS, true},
        {40.0, inf, 1.5, nan, false},
        {40.0, huge, 1.5, nan, false},
        {40.0, -2.0, 1.5, nan, false},
        {40.0, nan, 1.5, nan, false},
        {40.0, 2.0, inf, nan, false},
        {40.0, 2.0, -1.5, nan, false},
        {40.0, 2.0, 1.5, inf, false},
        {40.0, 2.0, 1.5, -1.0, false},
        {inf, 2.0, 1.5, nan, false},
        {nan, 2.0, 1.5, nan, false},
    };
    for (const auto& c : frames) {
        FramesMessage head{c.startup};
        // The first sample is always valid, so a refusal must come from the second; the decoder
        // checks every sample, not only the first.
        const FrameSample samples[2] = {{1.0, 1.0, 1.0}, {c.wall, c.cpu, c.gpu}};
        BenchMessage m;
        // Count 2 and a length of the head plus both samples are both right, so only the times can
        // make the decode fail.
        m.header = BenchMessageHeader{RC_MSG_FRAMES, 0, 2, sizeof head + sizeof samples};
        m.payload.assign(reinterpret_cast<const char*>(&head), reinterpret_cast<const char*>(&head + 1));
        m.payload.insert(m.payload.end(), reinterpret_cast<const char*>(samples),
                         reinterpret_cast<const char*>(samples + 2));
        // Outputs are preset to values a successful decode could not give (a startup of -1, an
        // empty vector), so a refusal that wrote part of its result is caught below.
        FramesMessage gotHead{-1.0};
        std::vector<FrameSample> got;
        EXPECT_EQ(rcBenchDecodeFrames(&m, &gotHead, &got), c.decoded)
            << c.startup << " " << c.wall << " " << c.cpu << " " << c.gpu;
        if (!c.decoded) {
            EXPECT_TRUE(got.empty() && gotHead.startupMs == -1.0) << "a refused message was taken in part";
        }
    }
    // Segments carry only wall and CPU time and follow the same rule: 1e308 is finite but over the
    // cap, and NaN and -inf are refused.
    const struct {
        double wall, cpu;
        bool decoded;
    } segments[] = {
        {20.0, 18.0, true}, {0.0, 0.0, true}, {inf, 18.0, false}, {1e308, 18.0, false},
        {-20.0, 18.0, false}, {20.0, nan, false}, {20.0, -inf, false},
    };
    for (const auto& c : segments) {
        SegmentMessage segment{c.wall, c.cpu};
        BenchMessage m;
        m.header = BenchMessageHeader{RC_MSG_SEGMENT_DONE, -1, 0, sizeof segment};
        m.payload.assign(reinterpret_cast<const char*>(&segment), reinterpret_cast<const char*>(&segment + 1));
        SegmentMessage got{};
        EXPECT_EQ(rcBenchDecodeSegment(&m, &got), c.decoded) << c.wall << " " << c.cpu;
    }
}
