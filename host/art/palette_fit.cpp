#include "host/art/palette_fit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "host/render/srgb.h"

namespace art {

namespace {

constexpr int kEntries = 16;

struct Lab {
  double l = 0, a = 0, b = 0;
};

Lab ToOkLab(const Rgb& c) {
  auto linear = [](uint8_t six_bits) {
    return render::SrgbToLinear(((six_bits & 63) << 2 | (six_bits & 63) >> 4) / 255.0);
  };
  const double r = linear(c.r), g = linear(c.g), b = linear(c.b);
  const double l = std::cbrt(0.4122214708 * r + 0.5363325363 * g + 0.0514459929 * b);
  const double m = std::cbrt(0.2119034982 * r + 0.6806995451 * g + 0.1073969566 * b);
  const double s = std::cbrt(0.0883024619 * r + 0.2817188376 * g + 0.6299787005 * b);
  return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
          1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
          0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

double Distance(const Lab& x, const Lab& y) {
  const double dl = x.l - y.l, da = x.a - y.a, db = x.b - y.b;
  return std::sqrt(dl * dl + da * da + db * db);
}

// One colour in one role.
struct Point {
  Rgb colour;
  Lab lab;
  double weight;
  bool background;
};

}  // namespace

double ColourDistance(const Rgb& a, const Rgb& b) { return 100 * Distance(ToOkLab(a), ToOkLab(b)); }

PaletteLook::PaletteLook(const Palette& palette) {
  for (size_t i = 0; i < 16; ++i) {
    const Lab lab = ToOkLab(palette[i]);
    lab_[i] = {lab.l, lab.a, lab.b};
  }
}

int PaletteLook::Nearest(const Rgb& colour, int entries, double* off) const {
  const Lab lab = ToOkLab(colour);
  int best = 0;
  double best_distance = std::numeric_limits<double>::max();
  for (int i = 0; i < entries; ++i) {
    const auto& e = lab_[static_cast<size_t>(i)];
    const double d = Distance(lab, Lab{e[0], e[1], e[2]});
    if (d < best_distance) {
      best = i;
      best_distance = d;
    }
  }
  *off = 100 * best_distance;
  return best;
}

namespace {

// What showing a colour used `weight` times as another colour `d` away
// costs: the distance, and a step more for anything but the colour itself,
// so that the colours most used are kept exactly while a rare one far from
// all others still gets an entry of its own.
constexpr double kInexact = 0.03;  // ΔE 3
double Cost(double weight, double d) { return d > 0 ? weight * (d + kInexact) : 0; }

// More distinct colours (in each role) than this are first gathered into
// boxes of DAC steps, each represented by its most used colour: what keeps
// the search fast for pieces of thousands of colours.
constexpr size_t kMostPoints = 256;

// k-medoids by BUILD and SWAP (Kaufman and Rousseeuw's PAM): the entries
// are colours of the piece, placed one by one where they lower the total
// cost most, then swapped with other colours while that lowers it.
class Medoids {
 public:
  Medoids(std::vector<Point> points, int background_entries)
      : points_(std::move(points)), background_entries_(background_entries) {
    for (size_t i = 0; i < points_.size(); ++i) {
      bool seen = false;
      for (size_t c : candidates_) seen = seen || points_[c].colour == points_[i].colour;
      if (!seen) candidates_.push_back(i);
    }
    // Each point's distance to each candidate, worked out once.
    distance_.resize(points_.size() * candidates_.size());
    for (size_t i = 0; i < points_.size(); ++i)
      for (size_t c = 0; c < candidates_.size(); ++c)
        distance_[i * candidates_.size() + c] =
            Distance(points_[i].lab, points_[candidates_[c]].lab);
  }

  Palette Fit() {
    const int entries = static_cast<int>(std::min<size_t>(kEntries, candidates_.size()));
    for (int position = 0; position < entries; ++position) Build(position);
    for (int pass = 0; pass < 4 && Swap(); ++pass) {
    }
    Palette palette{};
    for (int j = 0; j < kEntries; ++j)
      palette[static_cast<size_t>(j)] =
          points_[candidates_[medoid_[static_cast<size_t>(j < entries ? j : 0)]]].colour;
    return palette;
  }

 private:
  bool Reaches(const Point& p, int position) const {
    return !p.background || position < background_entries_;
  }
  double Between(size_t point, size_t candidate) const {
    return distance_[point * candidates_.size() + candidate];
  }
  double CostAt(size_t point, int position) const {
    return Cost(points_[point].weight, Between(point, medoid_[static_cast<size_t>(position)]));
  }
  bool IsMedoid(size_t candidate) const {
    for (int j = 0; j < placed_; ++j)
      if (medoid_[static_cast<size_t>(j)] == candidate) return true;
    return false;
  }
  // Each point's lowest and second lowest cost among the placed entries it
  // reaches, and where the lowest is.
  void Cache() {
    best_.assign(points_.size(), std::numeric_limits<double>::max());
    second_.assign(points_.size(), std::numeric_limits<double>::max());
    best_at_.assign(points_.size(), -1);
    for (size_t i = 0; i < points_.size(); ++i)
      for (int j = 0; j < placed_; ++j) {
        if (!Reaches(points_[i], j)) continue;
        const double c = CostAt(i, j);
        if (c < best_[i]) {
          second_[i] = best_[i];
          best_[i] = c;
          best_at_[i] = j;
        } else if (c < second_[i]) {
          second_[i] = c;
        }
      }
  }
  // The total cost with `candidate` at `position` (replacing what is there
  // when position < placed_).
  double TotalWith(size_t candidate, int position) const {
    double total = 0;
    for (size_t i = 0; i < points_.size(); ++i) {
      const Point& p = points_[i];
      double cost = best_at_[i] == position ? second_[i] : best_[i];
      if (Reaches(p, position)) cost = std::min(cost, Cost(p.weight, Between(i, candidate)));
      if (cost == std::numeric_limits<double>::max()) cost = 1e30 * p.weight;  // reaches none
      total += cost;
    }
    return total;
  }
  void Build(int position) {
    Cache();
    size_t best = 0;
    double best_total = std::numeric_limits<double>::max();
    for (size_t c = 0; c < candidates_.size(); ++c) {
      if (IsMedoid(c)) continue;
      const double total = TotalWith(c, position);
      if (total < best_total) {
        best = c;
        best_total = total;
      }
    }
    medoid_[static_cast<size_t>(position)] = best;
    placed_ = position + 1;
  }
  bool Swap() {
    Cache();
    double current = 0;
    for (size_t i = 0; i < points_.size(); ++i) current += best_[i];
    bool improved = false;
    for (int position = 0; position < placed_; ++position)
      for (size_t c = 0; c < candidates_.size(); ++c) {
        if (IsMedoid(c)) continue;
        const double total = TotalWith(c, position);
        if (total < current - 1e-9) {
          medoid_[static_cast<size_t>(position)] = c;
          Cache();
          current = total;
          improved = true;
        }
      }
    return improved;
  }

  std::vector<Point> points_;
  std::vector<size_t> candidates_;  // the first point of each distinct colour
  std::vector<double> distance_;    // point x candidate
  int background_entries_;
  std::array<size_t, kEntries> medoid_{};  // candidates at the entries
  int placed_ = 0;
  std::vector<double> best_, second_;
  std::vector<int> best_at_;
};

// Points gathered into boxes of 2^shift DAC steps a side (one for each box
// and role), each at its most used colour with the weight of all.
std::vector<Point> Gathered(const std::vector<Point>& points, int shift) {
  const int bits = 6 - shift;
  std::vector<int32_t> box(size_t{2} << (3 * bits), -1);
  std::vector<Point> out;
  std::vector<double> heaviest;
  for (const Point& p : points) {
    const size_t key = static_cast<size_t>((p.colour.r >> shift) << (2 * bits) |
                                           (p.colour.g >> shift) << bits | (p.colour.b >> shift)) *
                           2 +
                       (p.background ? 1 : 0);
    if (box[key] < 0) {
      box[key] = static_cast<int32_t>(out.size());
      out.push_back(p);
      heaviest.push_back(p.weight);
      continue;
    }
    Point& q = out[static_cast<size_t>(box[key])];
    double& h = heaviest[static_cast<size_t>(box[key])];
    if (p.weight > h) {
      q.colour = p.colour;
      q.lab = p.lab;
      h = p.weight;
    }
    q.weight += p.weight;
  }
  return out;
}

}  // namespace

Palette FitPalette(const std::vector<UsedColour>& colours, int background_entries) {
  std::vector<Point> points;
  for (const UsedColour& c : colours)
    if (c.weight > 0)
      points.push_back({c.colour, ToOkLab(c.colour), static_cast<double>(c.weight), c.background});
  if (points.empty()) return Palette{};
  const std::vector<Point> all = points;
  for (int shift = 1; points.size() > kMostPoints && shift < 6; ++shift)
    points = Gathered(all, shift);
  return Medoids(std::move(points), background_entries).Fit();
}

}  // namespace art
