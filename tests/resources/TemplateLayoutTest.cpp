#include <QRect>
#include <gtest/gtest.h>
#include <map>

#include "resources/DialogTemplates.h"

namespace {

// Plain numbers on purpose: this program names no template, so finding them
// shows that every template file reaches every program.
const int kTemplateIds[] = {522, 151, 157, 155, 156, 158, 237, 511, 531, 936};

// Controls that share a place by design.
struct SharedPlace
{
    int templateId;
    int first;
    int second;
};
const SharedPlace kSharedPlaces[] = {
    // The full-scale button, static and combo of the depth panel: one shows at a time.
    {155, 1661, 1513},
    {155, 1661, 1809},
    {155, 1513, 1809},
    // The scope window's hidden button lies over both combos.
    {531, 2, 1804},
    {531, 2, 1805},
    // The cursor arrows touch their field.
    {531, 1807, 1746},
};

// A combo's height in a template is that of its open list; closed, it is one line.
QRect PlaceOf(const ControlTemplate& control)
{
    const int height = control.kind == ControlKind::ComboBox ? std::min(control.cy, 14) : control.cy;
    return QRect(control.x, control.y, control.cx, height);
}

bool MayShare(int templateId, int a, int b)
{
    for (const auto& shared : kSharedPlaces) {
        if (shared.templateId == templateId &&
            ((shared.first == a && shared.second == b) || (shared.first == b && shared.second == a))) {
            return true;
        }
    }
    return false;
}

bool FramesTheOther(const ControlTemplate& group, const ControlTemplate& other)
{
    return group.kind == ControlKind::GroupBox && PlaceOf(group).contains(PlaceOf(other));
}

TEST(DialogTemplates, EveryTemplateIsFoundByItsId)
{
    for (const int id : kTemplateIds) {
        const DialogTemplate* found = FindDialogTemplate(id);
        ASSERT_NE(found, nullptr) << id;
        EXPECT_EQ(found->id, id);
        EXPECT_FALSE(found->controls.empty()) << id;
    }
}

TEST(DialogTemplates, ControlsLieWithinTheirDialog)
{
    for (const int id : kTemplateIds) {
        const DialogTemplate& t = *FindDialogTemplate(id);
        const QRect dialog(0, 0, t.cx, t.cy);
        for (const auto& control : t.controls) {
            EXPECT_TRUE(dialog.contains(PlaceOf(control))) << id << ": control " << control.id;
            EXPECT_GT(control.cx, 0) << id << ": control " << control.id;
            EXPECT_GT(control.cy, 0) << id << ": control " << control.id;
        }
    }
}

TEST(DialogTemplates, ControlsDoNotOverlapUnlessTheyShareAPlaceByDesign)
{
    for (const int id : kTemplateIds) {
        const auto& controls = FindDialogTemplate(id)->controls;
        for (std::size_t i = 0; i < controls.size(); ++i) {
            for (std::size_t j = i + 1; j < controls.size(); ++j) {
                const auto& a = controls[i];
                const auto& b = controls[j];
                if (!PlaceOf(a).intersects(PlaceOf(b)) || FramesTheOther(a, b) || FramesTheOther(b, a)) {
                    continue;
                }
                EXPECT_TRUE(MayShare(id, a.id, b.id)) << id << ": " << a.id << " overlaps " << b.id;
            }
        }
    }
}

TEST(DialogTemplates, ControlIdsAreUniqueWithinATemplate)
{
    for (const int id : kTemplateIds) {
        std::map<int, int> seen;
        for (const auto& control : FindDialogTemplate(id)->controls) {
            if (control.id != -1) {
                EXPECT_EQ(++seen[control.id], 1) << id << ": control " << control.id;
            }
        }
    }
}

// The two panels fill the band above the depth-log image side by side.
TEST(DialogTemplates, TheTwoPanelsFillTheBandAboveTheLogImage)
{
    const DialogTemplate& main = *FindDialogTemplate(522);
    const DialogTemplate& bar = *FindDialogTemplate(157);
    const DialogTemplate& panel = *FindDialogTemplate(155);
    const ControlTemplate* frame = main.FindControl(1017);
    ASSERT_NE(frame, nullptr);
    const QRect barPlace(bar.x, bar.y, bar.cx, bar.cy);
    const QRect panelPlace(panel.x, panel.y, panel.cx, panel.cy);
    EXPECT_FALSE(barPlace.intersects(panelPlace));
    for (const QRect& place : {barPlace, panelPlace}) {
        EXPECT_LE(place.bottom(), frame->y - 1);
        EXPECT_TRUE(QRect(0, 0, main.cx, main.cy).contains(place));
    }
    EXPECT_TRUE((bar.style & DS_CHILD) && (panel.style & DS_CHILD));
}

} // namespace
