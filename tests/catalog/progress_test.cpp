// The progress line of a long build: one line on standard error, rewritten in place and
// taken away at the end; nothing at all when it is off or the work is small.
#include <gtest/gtest.h>

#include <sstream>

#include "catalog_test_util.h"
#include "catalog/progress.h"

namespace rs::tools::testing {
namespace {

TEST(Progress, OneLineRewrittenInPlaceAndTakenAway) {
    std::ostringstream err;
    {
        Progress p(err, true, 100);
        p.stage("reading", 1000);
        p.at("CAMFILE.csv", 370);
        EXPECT_EQ(err.str(), "\rrevscout-catalog: reading CAMFILE.csv  37 %");
        p.at("CAMFILE.csv", 371);  // the same percentage: nothing new
        EXPECT_EQ(err.str(), "\rrevscout-catalog: reading CAMFILE.csv  37 %");
        p.at("OTHRPART.csv", 1000);  // another file: shown at once
        EXPECT_EQ(err.str(), "\rrevscout-catalog: reading CAMFILE.csv  37 %"
                             "\rrevscout-catalog: reading OTHRPART.csv  100 %");
    }
    const std::string line = "revscout-catalog: reading OTHRPART.csv  100 %";
    EXPECT_EQ(err.str().substr(err.str().size() - line.size() - 2), "\r" + std::string(line.size(), ' ') + "\r");
}

TEST(Progress, NothingWhenOffOrSmall) {
    std::ostringstream off, small;
    {
        Progress p(off, false, 1);
        p.stage("reading", 1000);
        p.at("CAMFILE.csv", 500);
        Progress q(small, true, 2000);
        q.stage("reading", 1000);
        q.at("CAMFILE.csv", 500);
        q.say("checking");
    }
    EXPECT_EQ(off.str(), "");
    EXPECT_EQ(small.str(), "");

    // A build of the small fixture on a terminal shows none either.
    ScratchDir dir;
    std::vector<std::string> args = {"revscout-catalog", "build", fixture_dir().string(), (dir / "DATA").string()};
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    std::ostringstream out, err;
    EXPECT_EQ(catalog_main(static_cast<int>(args.size()), argv.data(), out, err, true), 0);
    EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace rs::tools::testing
