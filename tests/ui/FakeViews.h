/*
 * Implements the analysis window's list box, list view, memo and board interfaces as plain
 * containers whose public fields record every call. A test runs the view code against them and
 * then reads the fields back. It simulates a user's choice by writing index, selected or the
 * selected set directly.
 */
#pragma once
// In-memory stand-ins for the analysis window's controls, so that the view
// code runs and is checked line by line without windows.

#include <set>
#include <string>
#include <vector>

#include "ui/Gvisualizer.h"
// After the model headers: Qt's "slots" keyword would rename their members.
#include "ui/Gpainter.h"

namespace analysistest {

class FakeListBox : public GListBox {
public:
    std::vector<std::string> lines;
    std::set<int> selected;  // multi-select lines
    // -1 means no line is chosen; Clear and any out-of-range SetItemIndex put it back to -1.
    int index = -1;

    void Clear() override
    {
        lines.clear();
        selected.clear();
        index = -1;
    }
    void Add(const mn::mstring& text) override { lines.emplace_back(text.c_str(), text.length()); }
    void AddEmpty() override { lines.emplace_back(); }
    void SetItem(int i, const mn::mstring& text) override
    {
        // An index outside the lines is ignored rather than growing the list; only SetCount
        // changes its length.
        if (i >= 0 && i < Count())
            lines[static_cast<size_t>(i)].assign(text.c_str(), text.length());
    }
    void SetCount(int n) override
    {
        // A negative count changes nothing. Growing pads with empty strings, and shrinking drops
        // the tail.
        if (n >= 0)
            lines.resize(static_cast<size_t>(n));
    }
    int GetItemIndex() const override { return index; }
    int Count() const override { return static_cast<int>(lines.size()); }
    // With 3 lines, SetItemIndex(3) or SetItemIndex(-5) both give -1, not the nearest line.
    void SetItemIndex(int i) override { index = i >= 0 && i < Count() ? i : -1; }
    bool Selected(int i) const override { return selected.count(i) != 0; }
};

class FakeListView : public GListView {
public:
    struct Row {
        std::vector<std::string> texts;
        GMoveRef ref;
    };
    std::vector<std::string> titles;
    std::vector<Row> rows;
    int selected = -1;

    void SetColumns(const GColumn* columns, int count) override
    {
        titles.clear();
        for (int c = 0; c < count; ++c)
            titles.push_back(columns[c].title);
    }
    void Clear() override
    {
        rows.clear();
        selected = -1;
    }
    void AddRow(const mn::mstring* texts, int count, const GMoveRef& ref) override
    {
        Row row;
        // Copying with the length keeps every byte of each mstring, even past a zero byte.
        for (int c = 0; c < count; ++c)
            row.texts.emplace_back(texts[c].c_str(), texts[c].length());
        row.ref = ref;
        rows.push_back(row);
    }
    bool SelectedRow(GMoveRef& ref) const override
    {
        // Leaves ref untouched and reports false when nothing valid is selected, as after Clear.
        if (selected < 0 || selected >= static_cast<int>(rows.size()))
            return false;
        ref = rows[static_cast<size_t>(selected)].ref;
        return true;
    }
};

class FakeMemo : public GMemo {
public:
    std::string text;
    void SetText(const mn::mstring& t) override { text.assign(t.c_str(), t.length()); }
};

class FakeBoard : public GBoardView {
public:
    GStatus last;
    // Counts ShowBoard calls, so a test can see a redraw even when last stays the same.
    int shown = 0;
    void ShowBoard(const GStatus& tiles) override
    {
        last = tiles;
        ++shown;
    }
};

}  // namespace analysistest
