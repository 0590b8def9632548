// The gesture simulator (see simulate.h).
#include "tools/glidesim/simulate.h"

#include <algorithm>
#include <cmath>

namespace {

GlidePoint lerp(GlidePoint a, GlidePoint b, float t) { return GlidePoint{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

float length(GlidePoint a, GlidePoint b) { return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y)); }

float minimumJerk(float t) { return t * t * t * (10.0f + t * (-15.0f + 6.0f * t)); }

// One piece of the smoothed stroke: a straight part or a corner's curve.
struct Piece {
    GlidePoint a, control, b;
    bool curve;
    GlidePoint at(float t) const {
        if (!curve) return lerp(a, b, t);
        return lerp(lerp(a, control, t), lerp(control, b, t), t);
    }
};

} // namespace

std::vector<GlidePoint> simulateGesture(const GlideLayout& layout, const char16_t* word, const NoiseModel& noise,
                                        std::mt19937& random) {
    GlidePoint keys[WORD_SLOT_UNITS];
    const int32_t n = glideTemplate(layout, word, keys);
    std::vector<GlidePoint> out;
    if (n == 0) return out;
    std::normal_distribution<float> aim(0.0f, noise.sigma), jitter(0.0f, noise.jitter);
    std::uniform_real_distribution<float> cut(0.0f, noise.cornerCut), pace(0.7f, 1.3f);
    GlidePoint via[WORD_SLOT_UNITS];
    for (int32_t i = 0; i < n; ++i) via[i] = GlidePoint{keys[i].x + aim(random), keys[i].y + aim(random)};
    auto jittered = [&](GlidePoint p) { return GlidePoint{p.x + jitter(random), p.y + jitter(random)}; };
    if (n == 1) {
        for (int k = 0; k < 4; ++k) out.push_back(jittered(via[0]));
        return out;
    }
    // The corners, cut: each inner via-point's curve starts and ends part of
    // the way along its two segments.
    std::vector<Piece> pieces;
    GlidePoint from = via[0];
    for (int32_t i = 1; i < n; ++i) {
        if (i == n - 1) {
            pieces.push_back(Piece{from, from, via[i], false});
            break;
        }
        // The cut is a distance, at most half of either segment.
        const float before = length(via[i], via[i - 1]), after = length(via[i], via[i + 1]);
        const float c = std::min(cut(random), 0.5f * std::min(before, after));
        const GlidePoint in = lerp(via[i], via[i - 1], before > 0.0f ? c / before : 0.0f);
        const GlidePoint outP = lerp(via[i], via[i + 1], after > 0.0f ? c / after : 0.0f);
        pieces.push_back(Piece{from, from, in, false});
        pieces.push_back(Piece{in, via[i], outP, true});
        from = outP;
    }
    // Each segment between via-points takes its Fitts time; a corner's curve
    // is timed with the straight parts around it, as one movement.
    out.push_back(jittered(via[0]));
    for (const Piece& p : pieces) {
        const float d = p.curve ? length(p.a, p.control) + length(p.control, p.b) : length(p.a, p.b);
        const float ms = (70.0f * (p.curve ? 0.5f : 1.0f) + 90.0f * std::log2(d + 1.0f)) * pace(random);
        const int steps = int(ms / noise.sampleMs) + 1;
        for (int k = 1; k <= steps; ++k) out.push_back(jittered(p.at(minimumJerk(float(k) / float(steps)))));
    }
    return out;
}
