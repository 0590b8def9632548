"""Both languages at once, with the default settings (Mixed on): a typo at a
sentence start under the automatic capital is corrected, Indonesian chat
with English and regional words and reduplication arrives as typed, and the
correction Space would make is shown before Space (read as a screen reader
reads the suggestion row)."""

from harness import APP_KEY, E2ETest, wait_until
from layout import Layout
from test_access import AccessClient

SUGGESTION = 8  # the key kind of the suggestion row


class Mixed(E2ETest):
    def open(self, lang, auto_caps=True):
        """Target in front, keyboard started with the defaults but the language."""
        self.h.reg_delete_key(APP_KEY)
        self.h.reg_set(APP_KEY, {"Lang": ("REG_DWORD", lang)})
        t = self.h.start_target()
        proc, win = self.h.start_quillpane(auto_caps=auto_caps)
        return t, proc, win, Layout(lang=lang)

    def type_and_wait(self, t, proc, win, lay, text, want):
        self.h.clicks(win, lay.text_points(text))
        try:
            wait_until(lambda: t.text() == want, 30, what="text %r" % want)
        except TimeoutError:
            self.fail("target holds %r, expected %r (keyboard running: %s)" % (t.text(), want, proc.running()))

    def test_a_typo_at_each_sentence_start_is_corrected_under_the_automatic_capital(self):
        t, proc, win, lay = self.open(1)
        self.type_and_wait(t, proc, win, lay, "teh cat. teh dog ", "The cat. The dog ")

    def test_indonesian_chat_with_english_and_regional_words_arrives_as_typed(self):
        for auto_caps, want in ((False, "gara-gara hujan dont worry iki lho "),
                                (True, "Gara-gara hujan dont worry iki lho ")):
            t, proc, win, lay = self.open(0, auto_caps)
            self.type_and_wait(t, proc, win, lay, "gara-gara hujan dont worry iki lho ", want)
            self.h.reset()

    def test_the_correction_space_would_make_is_shown_before_space(self):
        t, proc, win, lay = self.open(1, auto_caps=False)
        acc = AccessClient(self.h)
        self.type_and_wait(t, proc, win, lay, "borwn", "borwn")
        slots = [k["rect"] for k in lay.keys_of_kind(SUGGESTION)]

        def in_row(k):
            x = int(k["left"]) - win["clientx"] + int(k["width"]) // 2
            y = int(k["top"]) - win["clienty"] + int(k["height"]) // 2
            return any(l <= x < r and t_ <= y < b for l, t_, r, b in slots)

        names = []

        def shown():
            _, kids = acc.children()
            names[:] = [k["name"] for k in kids if in_row(k)]
            return "brown" in names
        try:
            wait_until(shown, 30, 0.2, "brown in the suggestion row")
        except TimeoutError:
            self.fail("the row shows %s" % names)
        self.assertEqual(t.text(), "borwn", "nothing replaced before Space")
        self.type_and_wait(t, proc, win, lay, " ", "brown ")
