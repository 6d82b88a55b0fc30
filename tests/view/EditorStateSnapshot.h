#pragma once

#include "document/AppServices.h"
#include "document/QV518KDoc.h"
#include "model/Outline.h"
#include "view/QV518KView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

// Everything an edit may change that the user sees or works with next: every outline
// (its record, its punch points with their selected flags, its needle points with
// theirs) and every image outline, the selection's entries, the undo history's depth and
// position, the modified flag, the design's values (the machine with its sewing area's
// place, the scale, the pitches, the start and end points, the picture's path and place,
// the end code, the design's name, the palette and the display switches)
// and the picture itself, the view's mode, whether each command can be chosen (Divide,
// Delete and the rest, as the command states hold them), the Generate All switch, the
// tracker as it is drawn, the outlines waiting to be placed and the outline clipboard
// and, where a test has them, the frame's
// windows (SWindowTexts: the Sequence list, the Property window's controls, the status
// bars, the title, the menus' commands, the Code Setting window). A refused edit leaves all of it as it was:
// SameEditorState names each thing that differs. The drawing template is kept beside it
// (SameTemplate) for the edits that change it along.
// A test takes the state also at the moment the refusal's box is shown
// (CMessageBoxRecorder::WhenShown): the box stands over the design as it was.
//
// The outlines are kept as digests (three a outline: record, punch points, needle
// points), so a design of millions of needle points is snapshot without a copy.
namespace editor_state {

class CDigest
{
public:
    template <typename T> void Add(const T& value)
    {
        if constexpr (std::is_integral_v<T>) {
            Mix(static_cast<std::uint64_t>(value));
        } else {
            unsigned char bytes[sizeof(T)];
            std::memcpy(bytes, &value, sizeof(T));
            for (const unsigned char b : bytes)
                Mix(b);
        }
    }
    std::uint64_t Value() const { return m_Value; }

private:
    void Mix(std::uint64_t v)
    {
        m_Value ^= v;
        m_Value *= 1099511628211ull;
        m_Value ^= m_Value >> 29;
    }
    std::uint64_t m_Value = 14695981039346656037ull;
};

struct SOutlineDigest
{
    std::uint64_t record = 0;
    std::uint64_t punch = 0;
    std::uint64_t needles = 0;
    std::size_t punchCount = 0;
    std::size_t needleCount = 0;
};

inline SOutlineDigest DigestOf(const COutline& o)
{
    SOutlineDigest d;
    CDigest record;
    record.Add(o.m_DataType);
    record.Add(o.m_Kind);
    record.Add(o.m_Color);
    record.Add(o.m_Connection);
    record.Add(o.m_StartIndex);
    record.Add(o.m_EndIndex);
    record.Add(o.m_Property);
    record.Add(o.m_Reverse);
    record.Add(o.m_StitchesEdited);
    for (const CRect& r : {o.m_PunchRectPrecise, o.m_PunchRectControl, o.m_NeedleRect}) {
        record.Add(r.left);
        record.Add(r.top);
        record.Add(r.right);
        record.Add(r.bottom);
    }
    d.record = record.Value();
    CDigest punch;
    for (const CPunchPoint& p : o.m_PunchPoints) {
        punch.Add(p.x);
        punch.Add(p.y);
        punch.Add(p.attribute);
        punch.Add(p.selected);
    }
    d.punch = punch.Value();
    d.punchCount = o.m_PunchPoints.size();
    CDigest needles;
    for (const CNeedlePoint& n : o.m_NeedlePoints) {
        needles.Add(n.x);
        needles.Add(n.y);
        needles.Add(n.m_StitchOrFeed);
        needles.Add(n.m_Color);
        needles.Add(n.m_CodeFlags);
        needles.Add(n.m_Deceleration);
        needles.Add(n.m_Speed);
        needles.Add(n.m_PresserFoot);
        needles.Add(n.m_Tension);
        needles.Add(n.m_PresserHeightSet);
        needles.Add(n.m_PresserHeight);
        for (const CTriggerGroup& t : n.m_Triggers) {
            needles.Add(t.on);
            needles.Add(t.off);
            needles.Add(t.value);
        }
        needles.Add(n.m_SewingSpeedSet);
        needles.Add(n.m_SewingSpeed);
        needles.Add(n.m_AbsTensionSet);
        needles.Add(n.m_AbsTension);
        needles.Add(n.m_Selected);
        needles.Add(n.m_BasteConnection);
    }
    d.needles = needles.Value();
    d.needleCount = o.m_NeedlePoints.size();
    return d;
}

// What the frame's windows show, each named: read by the frame's tests, which have them.
using SWindowTexts = std::vector<std::pair<std::string, std::string>>;

// The view's tests have no tool windows; what the windows show is what the view last
// told its frame (CFrameServices::UpdateToolWindows, CQV518KView::UpdateFrameAndToolWindows):
// a scripted frame keeps, at each tell, what they would read then (the outlines and their
// needle points, the selection, the mode, Generate All), and SEditorState compares it.
class CToldWindows
{
public:
    void Tell(const CQV518KView& view)
    {
        const CQV518KDoc& doc = view.Document();
        std::ostringstream text;
        std::size_t needles = 0;
        for (const auto& o : doc.m_Outlines)
            needles += o->m_NeedlePoints.size();
        text << doc.m_Outlines.size() << " outlines of " << needles << " needle points; mode "
             << int(view.m_ToolState.m_ToolMode) << "; Generate All " << view.m_AutoGenerate << "; selected";
        for (const CSelectObject& entry : view.m_Selecter.m_aSelection) {
            text << " " << int(entry.m_nKind) << ":" << entry.m_nOutline;
            if (entry.m_pIndices)
                for (const UINT i : *entry.m_pIndices)
                    text << "." << i;
        }
        m_Told = text.str();
        ++m_Tells;
    }
    SWindowTexts Read() const { return {{"the tool windows as last told", m_Told}}; }
    int Tells() const { return m_Tells; }

private:
    std::string m_Told;
    int m_Tells = 0;
};

struct SEditorState
{
    explicit SEditorState(const CQV518KView& view, const std::function<SWindowTexts()>& readWindows = {})
    {
        const CQV518KDoc& doc = view.Document();
        for (const auto& o : doc.m_Outlines)
            outlines.push_back(DigestOf(*o));
        for (const auto& o : doc.m_ImageOutlines)
            imageOutlines.push_back(DigestOf(*o));
        for (const auto& o : view.m_PendingOutlines)
            waiting.push_back(DigestOf(*o));
        for (const auto& o : GetAppServices().m_Clipboard)
            clipboard.push_back(DigestOf(*o));
        std::ostringstream text;
        const CMachineSelecter& machine = doc.m_MachineSelecter;
        const CHoop& hoop = machine.m_Hoop;
        text << "machine " << machine.GetMachineIndex() << " area " << machine.m_NoHoop << " " << hoop.m_Left
             << "," << hoop.m_Top << "," << hoop.m_Right << "," << hoop.m_Bottom << " home " << hoop.m_HomeX
             << "," << hoop.m_HomeY << "; scale " << doc.m_Scale << "; pitches " << doc.m_MaxPitch << " "
             << doc.m_MinPitch << " " << doc.m_MaxLength << "; end point " << doc.m_EndPoint.x << ","
             << doc.m_EndPoint.y << "; picture " << doc.m_ImagePath.toStdString() << " at "
             << doc.m_ImageRect.x << "," << doc.m_ImageRect.y << " " << doc.m_ImageRect.width << "x"
             << doc.m_ImageRect.height << " " << doc.m_Picture.GetImage().cacheKey() << " "
             << doc.m_Picture.GetImage().width() << "x" << doc.m_Picture.GetImage().height() << "; view "
             << doc.m_ViewZoom << " " << doc.m_ViewOrigin.x << "," << doc.m_ViewOrigin.y << "; text "
             << doc.m_DesignText.toStdString() << "; end code " << doc.m_EndCode << "; name "
             << doc.m_ResultName.toStdString() << "; palette";
        for (const DWORD colour : doc.m_Palette)
            text << " " << colour;
        text << "; switches";
        for (const int on : doc.m_DisplaySwitches)
            text << " " << on;
        values = text.str();
        selection = view.m_Selecter.m_aSelection;
        snapshots = static_cast<std::size_t>(doc.HistorySize());
        undoIndex = doc.m_UndoIndex;
        modified = doc.IsModified();
        mode = view.m_ToolState.m_ToolMode;
        commands = view.m_CommandStates;
        pending = view.m_PendingOutlines.size();
        start = doc.m_StartPoint;
        generateAll = view.m_AutoGenerate;
        // The tracker as the paint draws it: in the select modes it follows the selection.
        tracker = view.m_Tracker.m_rect;
        const int shown[] = {1, 9, 21, 6, 7, 12};
        if (!selection.empty() && std::find(std::begin(shown), std::end(shown), mode) != std::end(shown) &&
            view.m_DataEditor.m_ClickCount == 0)
            view.m_DataEditor.GetSelectionRect(tracker, true, true);
        drawTemplate = DigestOf(*view.m_DrawTemplate);
        if (readWindows)
            windows = readWindows();
    }

    std::vector<SOutlineDigest> outlines;
    std::vector<SOutlineDigest> imageOutlines;
    std::vector<SOutlineDigest> waiting;
    std::vector<SOutlineDigest> clipboard;
    std::string values;
    CSelectArray selection;
    std::size_t snapshots = 0;
    int undoIndex = 0;
    bool modified = false;
    int mode = 0;
    CButtonFlagMap commands;
    std::size_t pending = 0;
    // The design's start point, which follows the start of the sewing through an edit.
    CPoint start;
    bool generateAll = false;
    CRect tracker;
    SOutlineDigest drawTemplate;
    SWindowTexts windows;
};

// The outlines' differences, each named; empty when there are none.
inline std::string OutlineDifferences(const std::vector<SOutlineDigest>& before,
                                      const std::vector<SOutlineDigest>& after)
{
    std::ostringstream why;
    if (after.size() != before.size())
        why << "outlines " << before.size() << " became " << after.size() << "; ";
    for (std::size_t i = 0; i < before.size() && i < after.size(); ++i) {
        const SOutlineDigest& a = before[i];
        const SOutlineDigest& b = after[i];
        if (a.record != b.record)
            why << "outline " << i << "'s record; ";
        if (a.punch != b.punch || a.punchCount != b.punchCount)
            why << "outline " << i << "'s punch points or their flags (" << a.punchCount << " then "
                << b.punchCount << "); ";
        if (a.needles != b.needles || a.needleCount != b.needleCount)
            why << "outline " << i << "'s needle points or their flags (" << a.needleCount << " then "
                << b.needleCount << "); ";
    }
    return why.str();
}

inline ::testing::AssertionResult SameOutlines(const std::vector<SOutlineDigest>& before,
                                               const std::vector<SOutlineDigest>& after)
{
    const std::string text = OutlineDifferences(before, after);
    if (text.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "changed: " << text;
}

inline ::testing::AssertionResult SameEditorState(const SEditorState& before, const SEditorState& after)
{
    std::ostringstream why;
    why << OutlineDifferences(before.outlines, after.outlines);
    if (const std::string images = OutlineDifferences(before.imageOutlines, after.imageOutlines);
        !images.empty())
        why << "image outlines: " << images;
    if (const std::string waiting = OutlineDifferences(before.waiting, after.waiting); !waiting.empty())
        why << "outlines waiting to be placed: " << waiting;
    if (const std::string clipboard = OutlineDifferences(before.clipboard, after.clipboard);
        !clipboard.empty())
        why << "the clipboard: " << clipboard;
    if (after.values != before.values)
        why << "the design's values \"" << before.values << "\" became \"" << after.values << "\"; ";
    if (after.selection.size() != before.selection.size()) {
        why << "selection entries " << before.selection.size() << " became " << after.selection.size()
            << "; ";
    } else {
        for (std::size_t i = 0; i < before.selection.size(); ++i) {
            const CSelectObject& a = before.selection[i];
            const CSelectObject& b = after.selection[i];
            if (a.m_nKind != b.m_nKind || a.m_nOutline != b.m_nOutline || a.m_pIndices != b.m_pIndices)
                why << "selection entry " << i << "; ";
        }
    }
    if (after.snapshots != before.snapshots || after.undoIndex != before.undoIndex)
        why << "undo history " << before.snapshots << "@" << before.undoIndex << " became " << after.snapshots
            << "@" << after.undoIndex << "; ";
    if (after.modified != before.modified)
        why << "modified flag; ";
    if (after.mode != before.mode)
        why << "mode " << before.mode << " became " << after.mode << "; ";
    // Whether each command can be chosen; its check follows the mode and Generate All,
    // compared here.
    for (const auto& [id, flag] : before.commands) {
        const auto it = after.commands.find(id);
        if (it != after.commands.end() && (it->second.enable != 0) != (flag.enable != 0))
            why << "command " << id << " enabled " << (flag.enable != 0) << " became "
                << (it->second.enable != 0) << "; ";
    }
    if (after.pending != before.pending)
        why << "outlines waiting to be placed; ";
    if (after.start != before.start)
        why << "the start point; ";
    if (after.generateAll != before.generateAll)
        why << "Generate All " << before.generateAll << " became " << after.generateAll << "; ";
    const auto rect = [](const CRect& r) {
        return "(" + std::to_string(r.left) + ", " + std::to_string(r.top) + ", " + std::to_string(r.right) +
               ", " + std::to_string(r.bottom) + ")";
    };
    if (after.tracker != before.tracker)
        why << "the tracker " << rect(before.tracker) << " became " << rect(after.tracker) << "; ";

    if (after.windows.size() != before.windows.size()) {
        why << "windows read " << before.windows.size() << " became " << after.windows.size() << "; ";
    } else {
        for (std::size_t i = 0; i < before.windows.size(); ++i)
            if (after.windows[i] != before.windows[i])
                why << before.windows[i].first << " \"" << before.windows[i].second << "\" became "
                    << after.windows[i].first << " \"" << after.windows[i].second << "\"; ";
    }

    const std::string text = why.str();
    if (text.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "changed: " << text;
}

// The drawing template (what new outlines take, and the Property window shows with
// nothing selected) as it was.
inline ::testing::AssertionResult SameTemplate(const SEditorState& before, const SEditorState& after)
{
    const std::string text = OutlineDifferences({before.drawTemplate}, {after.drawTemplate});
    if (text.empty())
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the drawing template changed: " << text;
}

} // namespace editor_state
