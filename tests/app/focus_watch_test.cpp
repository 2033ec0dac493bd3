// The focus watch on a simulated clock: what ends a full-screen run and what does not.
#include "app/focus_watch.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct Step {
    double time;
    bool anyFocused;
};

struct FocusCase {
    const char* name;
    std::vector<Step> steps;
    double askedAt;
    bool ends;
};

TEST(FocusWatch, EndsOnlyOnALossThatLasts) {
    const double grace = FocusWatch::kGraceSeconds;
    const std::vector<FocusCase> cases = {
        {"never focused", {{0.0, false}, {5.0, false}}, 10.0, false},
        {"focused throughout", {{0.0, true}, {5.0, true}}, 10.0, false},
        {"lost and never regained", {{0.0, true}, {1.0, false}}, 1.0 + grace, true},
        {"lost, asked within the grace", {{0.0, true}, {1.0, false}}, 1.0 + grace * 0.9, false},
        // Opening an extra monitor's window: a loss, then that window's gain.
        {"moved to another window of ours", {{0.0, true}, {1.0, false}, {1.05, true}}, 5.0,
         false},
        // The grace runs from the first report of the loss, not the latest.
        {"still lost at every poll", {{0.0, true}, {1.0, false}, {1.1, false}, {1.2, false}},
         1.0 + grace, true},
        {"regained, then lost again", {{0.0, true}, {1.0, false}, {1.1, true}, {3.0, false}},
         3.0 + grace * 0.5, false},
        {"focus first given late, then lost", {{0.0, false}, {2.0, true}, {4.0, false}},
         4.0 + grace, true},
    };
    for (const FocusCase& c : cases) {
        FocusWatch watch;
        for (const Step& step : c.steps) {
            watch.observe(step.anyFocused, step.time);
        }
        EXPECT_EQ(watch.lostToAnotherProgram(c.askedAt), c.ends) << c.name;
    }
}

}  // namespace
