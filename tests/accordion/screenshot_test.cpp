// The accordion with each section open in turn, in English and German:
// screenshots for the eye, and no skin image missing.
#include "tests/accordion/accordion_fixture.h"

using namespace vq::test;

namespace {

class AccordionLanguages : public AccordionTest, public testing::WithParamInterface<const char*> {};

TEST_P(AccordionLanguages, EachSectionOpen) {
  WriteProgramFolder(GetParam());
  PlugMouse();
  Start();
  SaveScreenshot(std::string(GetParam()) + "-closed");
  for (int k = SECTION_DPI; k < SECTION_ANGLE_SNAP; ++k) {
    ClickHeader(k);
    ASSERT_EQ(Acc().m_abCollapsed[k], 0) << k;
    SaveScreenshot(std::string(GetParam()) + "-section" + std::to_string(k + 1));
    EXPECT_TRUE(EveryImageLoaded()) << k;
    ClickHeader(k);
  }
}

INSTANTIATE_TEST_SUITE_P(Accordion, AccordionLanguages, testing::Values("EN", "DE"));

}  // namespace
