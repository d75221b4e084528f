// Writes the push-button sound: a short two-tone chime with a soft decay,
// 16-bit mono PCM at 22050 Hz.   quarnel_mkwav OUT.wav

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <vector>

namespace {
void put16(std::ofstream &out, std::uint16_t v)
{
    // Low byte first, since WAV fields are little-endian; e.g. 0x1234 is written as 0x34 then
    // 0x12.
    out.put(char(v & 0xFF));
    out.put(char(v >> 8));
}
void put32(std::ofstream &out, std::uint32_t v)
{
    put16(out, std::uint16_t(v & 0xFFFF));
    put16(out, std::uint16_t(v >> 16));
}
} // namespace

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: quarnel_mkwav OUT.wav\n");
        return 1;
    }
    constexpr int rate = 22050;
    constexpr double seconds = 0.25;
    constexpr double pi = 3.14159265358979323846;
    // 22050 × 0.25 = 5512.5, truncated to 5512 samples, so dataBytes is 11024 and the RIFF size 36
    // + 11024 = 11060.
    const int count = int(rate * seconds);
    std::vector<std::int16_t> samples(count);
    for (int i = 0; i < count; ++i) {
        const double t = double(i) / rate;
        // The tone switches at sample 1764 (0.08 s), and local restarts there so the envelope
        // rises again for the second note.
        const double freq = t < 0.08 ? 1318.5 : 1760.0; // E6 then A6
        const double local = t < 0.08 ? t : t - 0.08;
        // The attack term reaches 1 after 2.5 ms, then the exponential decays; peak 12000 stays
        // well below the 16-bit limit of 32767.
        const double envelope = std::exp(-local * 18.0) * std::min(1.0, local * 400.0);
        samples[i] = std::int16_t(std::lround(12000.0 * envelope * std::sin(2 * pi * freq * t)));
    }
    std::ofstream out(argv[1], std::ios::binary);
    const std::uint32_t dataBytes = std::uint32_t(count * 2);
    out.write("RIFF", 4);
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);        // PCM
    put16(out, 1);        // mono
    put32(out, rate);
    put32(out, rate * 2); // byte rate
    put16(out, 2);        // block align
    put16(out, 16);       // bits per sample
    out.write("data", 4);
    put32(out, dataBytes);
    for (const std::int16_t s : samples)
        put16(out, std::uint16_t(s));
    // Returns 1 if the file could not be opened or any write failed.
    return out ? 0 : 1;
}
