"""Smoke tests: the harness, its helper programs and the keyboard's first
window, all seen from outside the processes."""

import unittest

from harness import APP_KEY, E2ETest


class HarnessTools(E2ETest):
    """The suite's own tools work before the keyboard is involved."""

    def test_target_logs_typed_keys(self):
        t = self.h.start_target()
        self.assertEqual(self.h.foreground()["hwnd"], t.hwnd)
        start = t.mark()
        self.h.type_text("aB")
        self.h.key("Return")
        t.wait_log(r"^KEYUP vk=0x0D ", start=start)
        ev = t.events(start)
        self.assertEqual(ev[:3], ["KEYDOWN vk=0x41 ext=0", "CHAR ch=0x0061", "KEYUP vk=0x41 ext=0"])
        self.assertIn("KEYDOWN vk=0x10 ext=0", ev)  # Shift for the capital
        self.assertEqual(t.chars(start), "aB\r")

    def test_extended_and_system_keys(self):
        t = self.h.start_target()
        start = t.mark()
        self.h.key("Right", "alt+x")
        t.wait_log(r"^KEYUP vk=0x58 ", start=start)
        ev = t.events(start)
        self.assertIn("KEYDOWN vk=0x27 ext=1", ev)
        self.assertIn("SYSKEYDOWN vk=0x58 ext=0", ev)
        self.assertIn("SYSCHAR ch=0x0078", ev)

    def test_clipboard_round_trip_and_listener(self):
        t = self.h.start_target()
        start = t.mark()
        text = "héllo wörld ✓ 日本"
        self.h.clip_set_text(text)
        t.wait_log(r"^CLIPBOARD$", start=start)
        self.assertEqual(self.h.clip_get_text(), text)
        self.assertIn("13", self.h.clip_formats())  # CF_UNICODETEXT

    def test_registry_round_trip_is_exact(self):
        key = r"HKCU\Software\QuillpaneE2E"
        self.h.reg_delete_key(key)
        self.assertIsNone(self.h.reg_export(key))
        self.h.reg_set(key, {
            "Name": ("REG_SZ", 'Ünï "q" \\ ✓'),
            "Neg": ("REG_DWORD", -5),
            "Blob": ("REG_BINARY", b"\x00\x01\xff"),
        })
        self.h.reg_add(key, "Big", "REG_DWORD", 0xFFFFFFFB)
        got = self.h.reg_export(key)
        self.assertEqual(got["Name"], ("REG_SZ", 'Ünï "q" \\ ✓'))
        self.assertEqual(got["Neg"], ("REG_DWORD", 0xFFFFFFFB))
        self.assertEqual(got["Big"], ("REG_DWORD", 0xFFFFFFFB))
        self.assertEqual(got["Blob"], ("REG_BINARY", b"\x00\x01\xff"))
        self.h.reg_delete_key(key)
        self.assertIsNone(self.h.reg_export(key))


class FirstStart(E2ETest):
    """The keyboard on an empty registry: its window and a clean exit."""

    def test_window_on_empty_registry(self):
        proc, win = self.h.start_quillpane(clean_registry=True)
        self.assertEqual(win["exstyle"], 0x0A080088, "exstyle 0x%08X" % win["exstyle"])
        self.assertTrue(win["exstyle"] & 0x08000000)  # WS_EX_NOACTIVATE
        self.assertEqual(win["visible"], 1)
        self.assertEqual(win["right"] - win["left"], 720)
        self.assertEqual(win["screenw"] - win["right"], 40)
        self.assertEqual(win["screenh"] - win["bottom"], 80)

        self.h.close_window("Quillpane", "Quillpane")
        self.assertEqual(proc.wait_exit(30), 0)
        self.assertIsNone(self.h.find_window("Quillpane", "Quillpane"))

    def test_close_saves_default_settings(self):
        proc, win = self.h.start_quillpane(clean_registry=True)
        self.h.close_window("Quillpane", "Quillpane")
        self.assertEqual(proc.wait_exit(30), 0)
        saved = self.h.reg_export(APP_KEY)
        self.assertIsNotNone(saved, "no settings key after a clean exit")
        for name, value in (("Scale", 100), ("Opacity", 245), ("Compact", 0), ("ShowFn", 1), ("Lang", 0),
                            ("Predict", 1), ("Autocorrect", 1), ("Highlight", 1), ("Bigram", 1),
                            ("PinBar", 1), ("X", win["left"]), ("Y", win["top"])):
            self.assertEqual(saved.get(name), ("REG_DWORD", value), name)


if __name__ == "__main__":
    unittest.main()
