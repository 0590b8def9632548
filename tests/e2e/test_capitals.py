"""Automatic capitals: a sentence's first letter and English I arrive as
capitals although every letter was clicked in lower case, and the switch on
the second settings page keeps them off."""

from harness import APP_KEY, E2ETest, wait_until
from layout import Layout


class Capitals(E2ETest):
    def open(self, auto_caps):
        self.h.reg_delete_key(APP_KEY)
        self.h.reg_set(APP_KEY, {"Lang": ("REG_DWORD", 1)})
        t = self.h.start_target()
        _, win = self.h.start_quillpane(auto_caps=auto_caps)
        return t, win, Layout(lang=1)

    def wait_text(self, t, want, timeout=30):
        try:
            wait_until(lambda: t.text() == want, timeout, what="text %r" % want)
        except TimeoutError:
            self.fail("target holds %r, expected %r" % (t.text(), want))

    def test_sentence_starts_and_i_come_out_capitalised(self):
        t, win, lay = self.open(True)
        self.h.clicks(win, lay.text_points("hello. how i") + [lay.center("Space")])
        self.wait_text(t, "Hello. How I ")
        shifts = [e for e in t.events() if e.startswith("KEYDOWN vk=0x10")]
        self.assertEqual(len(shifts), 2, "Shift went down for H and for the second H only")

    def test_switched_off_letters_arrive_as_clicked(self):
        t, win, lay = self.open(False)
        self.h.clicks(win, lay.text_points("hello. how"))
        self.wait_text(t, "hello. how")
