// The gesture simulator: a word drawn across the keys as a user would draw it.
//
// The noise model, in key widths (one letter key's width is 1), after the
// production model of gesture typing of Quinn and Zhai ("Modeling
// Gesture-Typing Movements", Human-Computer Interaction 33(3), 2018): a word
// gesture is a smooth minimum-jerk movement through one via-point per key,
// and the via-points scatter around the keys' centres with Gaussian
// sensorimotor noise; and after the dual-distribution model of finger touch
// of Bi, Li and Zhai ("FFitts law", CHI 2013), where the spread of a touch
// around its aim has a part that does not shrink with care.
//   - via-points: each key's centre plus Gaussian noise of spread `sigma` on
//     each axis, drawn once per key of the word (a doubled letter is one key);
//   - cut corners: at each inner via-point the stroke turns early, on a
//     quadratic curve from `cut` key widths back along the incoming segment
//     to `cut` along the outgoing one, `cut` uniform in [0, cornerCut] for
//     each corner and at most half of the shorter segment;
//   - uneven speed: each segment takes a time that grows with its length as
//     Fitts' law has it (70 ms + 90 ms x log2(length + 1)), times a factor
//     uniform in [0.7, 1.3], and its points are the minimum-jerk position
//     10t^3 - 15t^4 + 6t^5 sampled every `sampleMs` (a pointer's report
//     rate), so they crowd at the corners and thin out between;
//   - jitter: every sampled point moves by Gaussian noise of spread `jitter`.
// A one-letter word is a press held on its key: a few points around one
// noisy via-point.
#pragma once

#include <cstdint>
#include <random>
#include <vector>

#include "predict/glide.h"

struct NoiseModel {
    float sigma = 0.25f;     // via-point spread, key widths
    float cornerCut = 0.6f;  // the longest a corner is cut short, key widths
    float jitter = 0.03f;    // per sampled point, key widths
    float sampleMs = 8.0f;   // time between reported points
};

// The stroke for word (its template on this layout), empty when the layout
// lacks a key of it.
std::vector<GlidePoint> simulateGesture(const GlideLayout& layout, const char16_t* word, const NoiseModel& noise,
                                        std::mt19937& random);
