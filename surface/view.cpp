// The rows of a view, and the view facts read from the program's state.
#include "surface/view.h"

#include "emoji/panel.h"
#include "predict/suggest.h"
#include "shortcuts/slots.h"
#include "surface/state.h"

VisibleRows visibleRows(const ViewFacts& f) {
    VisibleRows v;
    auto add = [&v](int32_t rowClass) {
        v.rows[v.count++] = rowClass;
        if (rowClass >= 0 && rowClass < 64) v.classMask |= uint64_t(1) << rowClass;
    };
    if (f.view == View::ClipboardPanel) {
        for (int32_t c = ClipTileRow; c <= ClipNavRow; ++c) add(c);
        return v;
    }
    if (f.view == View::ShortcutPanel) {
        for (int32_t c = SlotRowA; c <= SlotCmdRow; ++c) add(c);
        return v;
    }
    if (f.view == View::EmojiPanel && f.emojiSearch) {
        // The field, a row of results, then the letter rows that type into the field.
        add(EmojiSearchRow);
        add(EmojiGridRow);
        v.firstMainRow = f.compact ? 0 : 2;
        v.lastMainRow = f.compact ? 2 : 4;
        for (int32_t c = v.firstMainRow; c <= v.lastMainRow; ++c) add(c);
        return v;
    }
    if (f.view == View::EmojiPanel) {
        add(EmojiTabRow);
        add(f.emojiTones ? EmojiToneRow : EmojiGridRow);
        for (int32_t c = EmojiGridRow + 1; c <= EmojiNavRow; ++c) add(c);
        return v;
    }
    if (f.recording || f.notice) add(BannerRow);
    if (f.view == View::SettingsRow) add(f.settingsPage ? MoreSettingsRow : SettingsRow);
    if (f.view == View::QuickRow) add(QuickRow);
    if (f.pinBar) add(PinBarRow);
    if (f.suggestions) add(SuggestionRow);
    // In the compact layout class 0 is the first letter row, always shown.
    v.firstMainRow = f.compact || f.showFnRow ? 0 : 1;
    const int32_t last = f.compact ? 3 : 5;
    for (int32_t c = v.firstMainRow; c <= last; ++c) add(c);
    return v;
}

bool suggestionRowOn() {
    return suggestionRowShownFor(app.language, app.predictEnabled != 0, app.highlightEnabled != 0);
}

ViewFacts currentViewFacts() {
    ViewFacts f;
    f.view = app.view;
    f.settingsPage = app.settingsPage;
    f.compact = app.compactMode != 0;
    f.showFnRow = app.showFnRow != 0;
    f.recording = app.recordingSlot >= 0;
    f.notice = app.learnNotice == 1;
    f.pinBar = app.pinBarEnabled && pinnedSlotCount() > 0;
    f.suggestions = suggestionRowOn();
    f.emojiSearch = emojiPanel.searching;
    f.emojiTones = emojiPanel.toneFor != -1;
    return f;
}
