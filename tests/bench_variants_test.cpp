// Every row of the benchmark's variant grids measures work: its call changes
// the screen (or, for the copies, the WorkBuffer) on every back end, so that
// no row reports the cost of a call that drew nothing.
#include "bench/variants.h"
#include "tests/support/backends.h"

namespace {

class BenchVariants : public testing_support::OnEachBackend {};

TEST_P(BenchVariants, EveryRowDoesWork) {
    for (const variants::Variant& v : variants::all()) {
        SCOPED_TRACE(v.call);
        auto h = fresh();
        variants::open(*h);
        const variants::Call call = v.prepare(*h);
        const variants::Snapshot before = variants::snapshot(*h);
        call(*h);
        const variants::Effect effect = variants::compare(before, variants::snapshot(*h));
        if (v.counted == variants::Units::Changed) {
            EXPECT_GT(effect.pixels, 0);
        } else {
            EXPECT_GT(v.units, 0);
            EXPECT_TRUE(effect.pixels > 0 || effect.workBufferChanged);
        }
        // A row given its pixels draws within them.
        if (v.counted == variants::Units::Fixed && v.unit == "pixel") {
            EXPECT_LE(effect.pixels, v.units);
        }
    }
}

GM_ON_EACH_BACKEND(BenchVariants);

}  // namespace
