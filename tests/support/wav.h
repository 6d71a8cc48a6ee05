#pragma once
// Sounds for tests and demos, made on the spot so that nothing binary is shipped.
#include <cmath>
#include <cstdint>
#include <string>

namespace testsupport {

// A mono 16-bit sine tone as a WAV file.
inline std::string sineWav(double ms, double hz = 440) {
  const std::uint32_t rate = 22050;
  const auto samples = static_cast<std::uint32_t>(rate * ms / 1000);
  std::string out;
  auto u32 = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
  };
  auto u16 = [&](std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
  };
  out += "RIFF";
  u32(36 + samples * 2);
  out += "WAVEfmt ";
  u32(16);
  u16(1);
  u16(1);
  u32(rate);
  u32(rate * 2);
  u16(2);
  u16(16);
  out += "data";
  u32(samples * 2);
  for (std::uint32_t i = 0; i < samples; ++i)
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * hz * i / rate))));
  return out;
}

}  // namespace testsupport
