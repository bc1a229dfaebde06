// Runs the compiler's fuzz target over a seed corpus and a bounded number of
// random mutations of it, so the fuzz target is exercised by every build.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

// The fuzz target is linked in from the compiler's fuzzer source, and each call runs it once on
// the given bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

using Input = std::vector<std::uint8_t>;

// Layout: a flag byte, three 16-bit values low byte first, then the text bytes.
Input Seed(std::uint8_t gun, std::uint16_t s6, std::uint16_t s7, std::uint16_t s8, const std::string& text) {
  Input in = {gun,
              static_cast<std::uint8_t>(s6),
              static_cast<std::uint8_t>(s6 >> 8),
              static_cast<std::uint8_t>(s7),
              static_cast<std::uint8_t>(s7 >> 8),
              static_cast<std::uint8_t>(s8),
              static_cast<std::uint8_t>(s8 >> 8)};
  in.insert(in.end(), text.begin(), text.end());
  return in;
}

std::vector<Input> Corpus() {
  return {
      Seed(0, 504, 292, 64, "1\n3\nA   Dn\n50 ms\nA   Up"),
      Seed(0, 0, 0, 0, "007\n2\nA   Dn\n300 ms"),
      Seed(1, 1000, 600, 70, "1\n4\nX: 5\nY: -3\n20 ms\nX: -1"),
      Seed(1, 0xFFFF, 0xFFFF, 0xFFFF, "70000\n999999999999\nX: 127\nY: -127\n600 ms\nL-Button   Dn\n1000 ms"),
      Seed(0, 128, 128, 0, "0\n0\n"),
      Seed(1, 3074, 1, 2, "-5\n-1\nY: 3\nX:\n ms\n   Dn\n   Up"),
  };
}

// Makes 1 to 8 random edits: a byte overwritten, removed or inserted, a token inserted, or a
// stretch repeated.
void Mutate(Input& in, std::mt19937& rng) {
  static const std::string kTokens[] = {"   Dn", "   Up", "X: ", "Y: ", " ms", "\n", "65535", "-", "9999999999"};
  const int edits = 1 + static_cast<int>(rng() % 8);
  for (int e = 0; e < edits; ++e) {
    // On empty input at is 0, the one place an insert is possible; cases 0 and 1 then do nothing.
    const std::size_t at = in.empty() ? 0 : rng() % in.size();
    switch (rng() % 5) {
      case 0:
        if (!in.empty()) in[at] = static_cast<std::uint8_t>(rng());
        break;
      case 1:
        if (!in.empty()) in.erase(in.begin() + at);
        break;
      case 2: in.insert(in.begin() + at, static_cast<std::uint8_t>(rng())); break;
      case 3: {
        const std::string& t = kTokens[rng() % std::size(kTokens)];
        in.insert(in.begin() + at, t.begin(), t.end());
        break;
      }
      default: {  // repeat a stretch, which makes long item lists
        // The stretch never runs past the end of the input; at the end of the input it is empty,
        // so the repeats add nothing.
        const std::size_t len = std::min<std::size_t>(in.size() - at, 1 + rng() % 64);
        const Input stretch(in.begin() + at, in.begin() + at + len);
        for (int r = 0, n = static_cast<int>(rng() % 64); r < n; ++r)
          in.insert(in.end(), stretch.begin(), stretch.end());
      }
    }
    // The cap keeps repeated stretches from growing the input without bound from round to round.
    if (in.size() > 200000) in.resize(200000);
  }
}

TEST(MacroCompilerFuzz, CorpusAndMutations) {
  std::vector<Input> corpus = Corpus();
  for (const Input& in : corpus) LLVMFuzzerTestOneInput(in.data(), in.size());
  // A fixed seed, so every run feeds the target the same 3000 mutated inputs and a failure can be
  // repeated.
  std::mt19937 rng(318);
  for (int round = 0; round < 3000; ++round) {
    Input in = corpus[rng() % corpus.size()];
    Mutate(in, rng);
    LLVMFuzzerTestOneInput(in.data(), in.size());
    // Rounds 0, 100, up to 2900 add 30 mutants to the corpus, which later rounds may pick and
    // mutate again.
    if (round % 100 == 0) corpus.push_back(in);  // let mutations build on mutations
  }
}

}  // namespace
