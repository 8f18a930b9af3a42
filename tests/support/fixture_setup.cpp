/*
 * Builds the input files of a test run from a short text of directives. The lines are carried out
 * in order, and the first one that fails ends the work with its file and line number, leaving what
 * earlier lines made in place. Order matters: `layer` and `doubles` replace their file, while
 * `pad` adds to what is already there. A layer's matrix is computed in closed form and written by
 * the same routine as plain numbers.
 */
#include "support/fixture_setup.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <numbers>
#include <sstream>
#include <vector>

namespace heatcap::testing {
namespace {

using complex = std::complex<double>;

// Shifting the bits out from the lowest byte gives little-endian files on any host: 1.0 becomes
// six zero bytes, then F0 and 3F. Existing content is kept, so callers who want a new file remove
// the old one first.
void append_doubles(const std::filesystem::path& file, const std::vector<double>& values) {
  std::ofstream out(file, std::ios::binary | std::ios::app);
  for (double value : values) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    for (int i = 0; i < 8; ++i) out.put(static_cast<char>((bits >> (8 * i)) & 0xFF));
  }
}

}  // namespace

LayerMatrix homogeneous_layer_matrix(double d, double lambda, double rho, double c, double rs, double area,
                                     double period, double asym) {
  // Surface-to-surface admittances of the layer, flows counted into it.
  complex y11, y12;
  // The steady state needs its own branch, since a period of 0 would make `delta` zero and the
  // division by it fail.
  if (period == 0) {
    y11 = lambda / d;
    y12 = -lambda / d;
  } else {
    // The penetration depth of the temperature wave: lambda 0.2, rho 800, c 900 and 86400 s give
    // about 0.087 m.
    const double delta = std::sqrt(lambda * period / (std::numbers::pi * rho * c));
    const complex k = complex(1, 1) / delta;
    y11 = lambda * k / std::tanh(k * d);
    y12 = -lambda * k / std::sinh(k * d);
  }
  // Both surface resistances in series: environment to environment.
  const complex det = y11 * y11 - y12 * y12;
  // At steady state `det` is 0. With d 0.3, lambda 0.2 and rs 0.13, y11 is 0.667, n is 1.173 and
  // e11 is 0.568, which is 1 / (0.13 + 1.5 + 0.13).
  const complex n = 1.0 + rs * y11 + rs * y11 + rs * rs * det;
  const complex e11 = (rs * det + y11) / n;
  const complex e12 = y12 / n;
  // Flows counted out of the component, for the whole section.
  const complex l11 = -e11 * area;
  const complex l12 = -e12 * area;
  // An `asym` of 0 keeps the matrix symmetric; 0.002 makes L21 0.998 times L12.
  const complex l21 = l12 * (1 - asym);
  // L22 repeats L11 because the layer and its resistances look the same from both sides.
  return {{l11.real(), l11.imag(), l21.real(), l21.imag(), l12.real(), l12.imag(), l11.real(), l11.imag()}};
}

std::string apply_setup(const std::filesystem::path& setup_file, const std::filesystem::path& run_dir) {
  std::ifstream in(setup_file);
  std::string line;
  int number = 0;
  while (std::getline(in, line)) {
    // Blank and comment lines count too, so the number in an error matches the file.
    ++number;
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string directive, name;
    words >> directive >> name;
    const std::filesystem::path target = run_dir / name;
    const std::string where = setup_file.string() + ":" + std::to_string(number) + ": ";
    if (directive == "layer") {
      std::map<std::string, double> p{{"asym", 0}, {"area", 1}};
      std::string word;
      while (words >> word) {
        const auto equals = word.find('=');
        if (equals == std::string::npos) return where + "expected key=value, got " + word;
        p[word.substr(0, equals)] = std::stod(word.substr(equals + 1));
      }
      // Checked before the lookups below, where `[]` would silently insert 0 for a missing key.
      for (const char* key : {"d", "lambda", "rho", "c", "rs", "period"}) {
        if (!p.count(key)) return where + "layer without " + key;
      }
      const LayerMatrix m =
          homogeneous_layer_matrix(p["d"], p["lambda"], p["rho"], p["c"], p["rs"], p["area"], p["period"], p["asym"]);
      // The doubles are appended, so an old file would otherwise keep its content in front.
      // Removing a file that does not exist is no error.
      std::filesystem::remove(target);
      append_doubles(target, std::vector<double>(std::begin(m.values), std::end(m.values)));
    } else if (directive == "doubles") {
      std::vector<double> values;
      std::string word;
      while (words >> word) values.push_back(std::stod(word));
      std::filesystem::remove(target);
      std::ofstream(target, std::ios::binary).close();
      append_doubles(target, values);
    } else if (directive == "pad") {
      int count = 0;
      words >> count;
      std::ofstream out(target, std::ios::binary | std::ios::app);
      for (int i = 0; i < count; ++i) out.put('\0');
    } else if (directive == "folder") {
      std::filesystem::create_directories(target);
    } else if (directive == "fifo") {
      if (::mkfifo(target.c_str(), 0644) != 0) return where + "cannot make the FIFO " + name;
    } else if (directive == "link") {
      std::string link_target;
      words >> link_target;
      std::filesystem::create_symlink(link_target, target);
    } else {
      return where + "unknown directive " + directive;
    }
  }
  return {};
}

}  // namespace heatcap::testing
