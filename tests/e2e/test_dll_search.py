"""DLLs that system components load by bare name never come from the
program's own folder.

user32 loads uxtheme.dll by its bare name when a process makes its first
window, after the entry point has run. tools/planted.dll, copied beside a
program as uxtheme.dll, leaves "uxtheme.dll.loaded" beside itself when it is
loaded (and then refuses to stay). Wine prefers its own uxtheme unless told
otherwise; WINEDLLOVERRIDES=uxtheme=n,b makes it take the first uxtheme.dll
found on the search path, as Windows does for a DLL outside its known set.
A plain program in the same place picks the planted DLL up; Quillpane does not.
"""

import os
import shutil
import unittest

from harness import E2ETest, wait_until

PLANTED_AS = "uxtheme.dll"


class PlantedDll(E2ETest):

    def folder_with_planted_dll(self, name, exe):
        d = os.path.join(self.h.workdir, name)
        shutil.rmtree(d, ignore_errors=True)
        os.makedirs(d)
        shutil.copy(exe, d)
        shutil.copy(os.path.join(self.h.tools, "planted.dll"), os.path.join(d, PLANTED_AS))
        return d

    def run_native_first(self, start):
        """Runs start() with the planted name preferred from the search path."""
        env = self.h.env
        self.h.env = lambda: dict(env(), WINEDLLOVERRIDES=env()["WINEDLLOVERRIDES"] + ";uxtheme=n,b")
        try:
            return start()
        finally:
            self.h.env = env

    def test_a_dll_beside_the_program_is_not_loaded(self):
        if not os.path.exists(os.path.join(self.h.tools, "planted.dll")):
            self.skipTest("planted.dll was not built (QP_E2E_TOOLS)")
        exe = os.environ.get("QP_RELEASE_EXE") or self.h.exe
        if not os.path.exists(exe):
            self.skipTest("no Quillpane.exe at %s" % exe)

        # The control: a program that does not restrict its DLL search, in a
        # folder of its own with the same DLL, loads it.
        tools = self.h.tools
        control = self.folder_with_planted_dll("control", os.path.join(tools, "target.exe"))
        shutil.copy(os.path.join(tools, "probe.exe"), control)
        self.h.tools = control
        try:
            self.run_native_first(self.h.start_target)
        finally:
            self.h.tools = tools
        wait_until(lambda: os.path.exists(os.path.join(control, PLANTED_AS + ".loaded")), 30, 0.05,
                   "the control program to load the planted DLL")

        app = self.folder_with_planted_dll("app", exe)
        saved = self.h.exe
        self.h.exe = os.path.join(app, os.path.basename(exe))
        try:
            self.h.start_target()
            proc, _ = self.run_native_first(lambda: self.h.start_quillpane(clean_registry=True))
            self.h.close_window("Quillpane", "Quillpane")
            self.assertEqual(proc.wait_exit(30), 0)
        finally:
            self.h.exe = saved
        self.assertFalse(os.path.exists(os.path.join(app, PLANTED_AS + ".loaded")),
                         "Quillpane loaded %s from its own folder" % PLANTED_AS)


if __name__ == "__main__":
    unittest.main()
