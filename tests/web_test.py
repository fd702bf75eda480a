#!/usr/bin/env python3
"""The browser page (make web) in Debian's chromium, headless, against gmhost.

The page is served from 127.0.0.1 by a server this test starts and stops.
Each picture the page makes is read from its PBM link (the element
download-pbm) or from its canvas and compared byte for byte with what
`gmhost run SCRIPT --pbm` writes: every example, the first script, scripts
that stop at a line, a share link opened in a fresh page, and the replay
slider at each call.

  web_test.py --site build-web/site --gmhost build/tools/gmhost/gmhost
"""
import argparse
import base64
import json
import os
import subprocess
import sys
import tempfile
import unittest

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "web"))
import browser  # noqa: E402

ARGS = None
WIDTH, HEIGHT = 720, 696
PBM_HEADER = b"P4\n720 696\n"


def read(path):
    with open(path, encoding="utf-8") as f:
        return f.read()


class Gmhost:
    """gmhost run on a script written to a file named "script", so that its
    messages read "script:LINE: ..." as the page's do."""

    def __init__(self, path):
        self.path = os.path.abspath(path)
        self.dir = tempfile.TemporaryDirectory(prefix="gmdrv-web-test-")

    def run(self, text, backend="native"):
        """(status, PBM bytes or None, standard output, standard error)."""
        with open(os.path.join(self.dir.name, "script"), "w", encoding="utf-8") as f:
            f.write(text)
        picture = os.path.join(self.dir.name, "picture.pbm")
        if os.path.exists(picture):
            os.remove(picture)
        r = subprocess.run([self.path, "run", "script", "--pbm", "picture.pbm", "--backend", backend],
                           cwd=self.dir.name, capture_output=True, timeout=120)
        pbm = None
        if os.path.exists(picture):
            with open(picture, "rb") as f:
                pbm = f.read()
        return r.returncode, pbm, r.stdout.decode(), r.stderr.decode()

    def picture(self, text, backend="native"):
        status, pbm, _, err = self.run(text, backend)
        if status != 0:
            raise AssertionError("gmhost failed on the reference script (%d): %s" % (status, err))
        return pbm

    def entries(self, *names):
        return subprocess.run([self.path, "entries", *names], capture_output=True, check=True,
                              text=True).stdout


def call_lines(text):
    """The lines (from 1) of the script's calls: its entries and @load."""
    lines = []
    for n, line in enumerate(text.split("\n"), 1):
        word = line.split("#", 1)[0].split()
        if word and (not word[0].startswith("@") or word[0] == "@load"):
            lines.append(n)
    return lines


def through_line(text, line):
    """The script's lines 1 to line, each with its line break."""
    return "".join(text.splitlines(keepends=True)[:line])


def share_url(base, text):
    code = base64.urlsafe_b64encode(text.encode("utf-8")).rstrip(b"=").decode()
    return base + "#calls=" + code


class PageSession:
    """The page in one tab, driven as a reader would: the menu, the editor,
    the slider, the buttons."""

    def __init__(self, chrome, url):
        self.page = chrome.new_page(url)
        self.page.wait_for("document.body && Number(document.body.dataset.draws) > 0")

    def js(self, expression):
        return self.page.eval(expression)

    def draws(self):
        return int(self.js("document.body.dataset.draws"))

    def after(self, action):
        """Does the action (JavaScript) and waits for the picture it makes."""
        before = self.draws()
        self.js(action)
        self.page.wait_for("Number(document.body.dataset.draws) > %d" % before)

    def type_script(self, text):
        """Replaces the editor's text as typing does; drawing follows it."""
        self.after("(() => { const e = document.getElementById('script'); e.value = %s;"
                   " e.dispatchEvent(new Event('input')); })()" % json.dumps(text))

    def choose(self, name):
        self.after("(() => { const m = document.getElementById('examples'); m.value = %s;"
                   " m.dispatchEvent(new Event('change')); })()" % json.dumps(name))

    def replay_to(self, k):
        self.after("(() => { const r = document.getElementById('replay'); r.value = %d;"
                   " r.dispatchEvent(new Event('input')); })()" % k)

    def pbm(self):
        href = self.js("document.getElementById('download-pbm').href")
        prefix = "data:image/x-portable-bitmap;base64,"
        assert href.startswith(prefix), href[:80]
        return base64.b64decode(href[len(prefix):])

    def canvas_rows(self):
        """The canvas's pixels as PBM rows: a dark pixel a 1 bit."""
        b64 = self.js("""(() => {
            const d = document.getElementById('picture').getContext('2d').getImageData(0, 0, %d, %d).data;
            const out = new Uint8Array(%d * %d / 8);
            for (let p = 0; p < %d * %d; p++) if (d[p * 4] < 128) out[p >> 3] |= 0x80 >> (p & 7);
            let s = ''; for (const b of out) s += String.fromCharCode(b); return btoa(s); })()"""
                      % (WIDTH, HEIGHT, WIDTH, HEIGHT, WIDTH, HEIGHT))
        return base64.b64decode(b64)

    def text_of(self, element):
        return self.js("document.getElementById(%s).textContent" % json.dumps(element))

    def messages(self):
        return self.js("[...document.querySelectorAll('#messages li')].map(li => "
                       "[Number(li.dataset.line), li.className, li.textContent])")

    def gutter_marks(self):
        return self.js("[...document.querySelectorAll('#gutter div')].map(d => d.className)")

    def close(self):
        self.page.close()


class WebPage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.gmhost = Gmhost(ARGS.gmhost)
        cls.server = browser.StaticServer(ARGS.site)
        try:
            cls.chrome = browser.Browser()
        except browser.BrowserError:
            cls.server.close()
            raise
        cls.session = PageSession(cls.chrome, cls.server.url)

    @classmethod
    def tearDownClass(cls):
        cls.session.close()
        cls.chrome.close()
        cls.server.close()

    def assertPicture(self, got, want, what):
        # Byte for byte; on a difference say where, not 60 KB of bytes.
        if got != want:
            first = next((i for i, (a, b) in enumerate(zip(got, want)) if a != b), min(len(got), len(want)))
            self.fail("%s: the page's PBM (%d bytes) differs from gmhost's (%d bytes) from byte %d"
                      % (what, len(got), len(want), first))

    def test_opens_with_a_first_script_that_draws(self):
        first = read(os.path.join(ROOT, "docs", "first.calls"))
        page = PageSession(self.chrome, self.server.url)
        try:
            self.assertEqual(page.js("document.getElementById('script').value"), first)
            status, want, out, err = self.gmhost.run(first)
            self.assertEqual((status, err), (0, ""))
            self.assertPicture(page.pbm(), want, "the first script")
            self.assertPicture(PBM_HEADER + page.canvas_rows(), want, "the first script on the canvas")
            self.assertEqual(page.text_of("results"), out.rstrip("\n"))
            self.assertEqual(page.messages(), [])
            lines = first.count("\n") + 1
            self.assertEqual([page.js("document.querySelectorAll('#gutter div')[%d].textContent" % i)
                              for i in (0, lines - 1)], ["1", str(lines)])
        finally:
            page.close()

    def test_every_example_draws_what_gmhost_draws(self):
        examples = sorted(f[:-6] for f in os.listdir(os.path.join(ROOT, "examples")) if f.endswith(".calls"))
        menu = self.session.js("[...document.getElementById('examples').options].map(o => o.value)")
        self.assertEqual(sorted(menu[1:]), examples)
        for name in examples:
            with self.subTest(example=name):
                text = read(os.path.join(ROOT, "examples", name + ".calls"))
                self.session.choose(name)
                self.assertEqual(self.session.js("document.getElementById('script').value"), text)
                status, want, out, err = self.gmhost.run(text)
                self.assertEqual((status, err), (0, ""))
                got = self.session.pbm()
                self.assertPicture(got, want, name)
                self.assertPicture(got, self.gmhost.picture(text, backend="dos"), name + " (gmhost --backend dos)")
                self.assertEqual(self.session.text_of("results"), out.rstrip("\n"))

    def test_drawing_follows_the_text_once_typing_stops_or_on_run(self):
        # Three edits in a row: one picture, of the last text.
        texts = ["OpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 %d 300\n" % x for x in (100, 200, 300)]
        before = self.session.draws()
        self.session.js("(() => { const e = document.getElementById('script');"
                        " for (const t of %s) { e.value = t; e.dispatchEvent(new Event('input')); } })()"
                        % json.dumps(texts))
        self.session.page.wait_for("Number(document.body.dataset.draws) > %d" % before)
        self.assertEqual(self.session.draws(), before + 1)
        self.assertPicture(self.session.pbm(), self.gmhost.picture(texts[-1]), "the last of three edits")
        # Not drawing as one types: an edit draws nothing until Run.
        self.session.js("document.getElementById('live').click()")
        try:
            self.assertFalse(self.session.js("document.getElementById('live').checked"))
            before = self.session.draws()
            self.session.js("(() => { const e = document.getElementById('script'); e.value = %s;"
                            " e.dispatchEvent(new Event('input')); })()" % json.dumps(texts[0]))
            self.session.js("new Promise(done => setTimeout(done, 600))")
            self.assertEqual(self.session.draws(), before)
            self.session.after("document.getElementById('run').click()")
            self.assertPicture(self.session.pbm(), self.gmhost.picture(texts[0]), "the script on Run")
        finally:
            self.session.js("document.getElementById('live').click()")

    # Scripts that stop at a line, and one with a warning: the message at its
    # line in gmhost's words, the picture what the lines before it draw.
    STOPS = [
        ("a misspelt entry after three calls",
         "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 300 300\nLin 10 400 700 400\nFillRect 0 0 719 695\n", 4),
        ("a call one argument short",
         "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 5 5 600 40\nOval 360 348 100 60\n", 4),
        ("a directive after the first call",
         "# lines\nOpenDisplay out 1 out\nSetWindow 0 0 719 695\nFillRect 10 10 50 50\n@load 0xA55A\n", 5),
        ("a NUL byte in a comment",
         "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 99 99\n# a \0 here\nLine 9 0 0 9\n", 4),
        ("a load that fails when it runs",
         "@dosfree 65000\nOpenDisplay out 1 out\nSetWindow 0 0 719 695\nLine 0 0 9 9\n", 2),
    ]

    def test_a_script_that_stops_shows_why_at_its_line_and_draws_the_lines_before(self):
        for what, text, line in self.STOPS:
            with self.subTest(what):
                status, _, _, err = self.gmhost.run(text)
                self.assertNotEqual(status, 0)
                said = err.strip().split("\n")[-1]
                self.assertTrue(said.startswith("script:%d: " % line), said)
                self.session.type_script(text)
                self.assertIn([line, "error", "line %d: %s" % (line, said[len("script:%d: " % line):])],
                              self.session.messages())
                marks = self.session.gutter_marks()
                self.assertEqual(marks[line - 1], "error")
                self.assertEqual([m for i, m in enumerate(marks) if i != line - 1 and m], [])
                self.assertPicture(self.session.pbm(), self.gmhost.picture(through_line(text, line - 1)), what)

    def test_a_warning_shows_at_its_line_and_the_script_draws_whole(self):
        text = "OpenDisplay out 1 out\nLine 0 0 300 300\nSetWindow 0 0 719 695\nLine 0 0 300 300\n"
        status, want, _, err = self.gmhost.run(text)
        self.assertEqual(status, 0)
        self.assertTrue(err.startswith("script:2: warning: "), err)
        self.session.type_script(text)
        self.assertEqual(self.session.messages(), [[2, "warning", "line 2: " + err.strip()[len("script:2: "):]]])
        self.assertEqual(self.session.gutter_marks()[:4], ["", "warning", "", ""])
        self.assertPicture(self.session.pbm(), want, "a script with a warning")

    def test_a_share_link_opened_in_a_fresh_page_draws_the_same_picture(self):
        # Not ASCII, in a comment and in a string, to show the link's UTF-8;
        # its base64 holds both letters base64url has of its own.
        text = ("# ÿ?¿ ~~? Grüße ✓\nOpenDisplay out 1 out\nSetWindow 0 0 719 695\nOval 200 200 150 90 1\n"
                "XorMode\nFillRect 100 150 500 260\nStrokeAt \"é\" 400 500 4\n")
        self.session.type_script(text)
        url = share_url(self.server.url, text)
        self.assertTrue("-" in url and "_" in url, url)
        self.assertEqual(self.session.js("document.getElementById('share').href"), url)
        self.assertEqual(self.session.js("location.href"), url)
        fresh = PageSession(self.chrome, url)
        try:
            self.assertEqual(fresh.js("document.getElementById('script').value"), text)
            self.assertPicture(fresh.pbm(), self.gmhost.picture(text), "the shared script")
        finally:
            fresh.close()

    def test_the_replay_slider_at_call_k_shows_the_first_k_calls(self):
        scripts = {
            "first": read(os.path.join(ROOT, "docs", "first.calls")),
            "directives": "@dosfree 20000\n@load 0xA55A\n# opened\nOpenDisplay out 2 out\nSetScale 2\n"
                          "SetWindow 0 0 1439 1391\nFillRect 0 0 200 200\nXorMode\nOval 100 100 80 80 1\n"
                          "GetScale\nBoldLine 0 0 1400 1300\n",
        }
        for name, text in scripts.items():
            with self.subTest(script=name):
                self.session.type_script(text)
                calls = call_lines(text)
                self.assertEqual(self.session.js("Number(document.getElementById('replay').max)"), len(calls))
                for k in range(len(calls), -1, -1):
                    self.session.replay_to(k)
                    script = through_line(text, calls[k - 1]) if k else ""
                    status, want, out, _ = self.gmhost.run(script)
                    self.assertEqual(status, 0)
                    self.assertPicture(self.session.pbm(), want, "%s at call %d" % (name, k))
                    self.assertPicture(PBM_HEADER + self.session.canvas_rows(), want, "%s at call %d, canvas" % (name, k))
                    self.assertEqual(self.session.text_of("results"), out.rstrip("\n"))

    def test_the_entry_reference_is_gmhost_entries_and_follows_the_cursor(self):
        text = "OpenDisplay out 1 out\nSetWindow 0 0 719 695\nWideLine 1 2 300 400 5 1\n"
        self.session.type_script(text)
        self.assertEqual(self.session.text_of("reference"), self.gmhost.entries())
        # The cursor at a name's start, inside it and at its end.
        for name, at in [("OpenDisplay", 0), ("WideLine", 3), ("SetWindow", len("SetWindow"))]:
            at += text.index(name)
            with self.subTest(name):
                self.session.js("(() => { const e = document.getElementById('script'); e.focus();"
                                " e.setSelectionRange(%d, %d); e.dispatchEvent(new Event('keyup')); })()" % (at, at))
                self.assertEqual(self.session.text_of("entry"), self.gmhost.entries(name))

    def test_zoom_keeps_the_pixels_crisp(self):
        ratio = self.session.js("window.devicePixelRatio")
        self.assertEqual(self.session.js("getComputedStyle(document.getElementById('picture')).imageRendering"),
                         "pixelated")
        for button, width in [("zoom-2", 2 * WIDTH / ratio), ("zoom-1", WIDTH / ratio)]:
            self.session.js("document.getElementById('%s').click()" % button)
            self.assertAlmostEqual(self.session.js("document.getElementById('picture').getBoundingClientRect().width"),
                                   width, places=1)
        self.session.js("document.getElementById('zoom-fit').click()")
        fit = self.session.js("(() => { const r = document.getElementById('picture').getBoundingClientRect();"
                              " return [r.width, r.height, r.top, innerHeight,"
                              " document.getElementById('view').parentElement.clientWidth]; })()")
        self.assertAlmostEqual(fit[0] / fit[1], WIDTH / HEIGHT, places=2)
        self.assertTrue(fit[0] <= fit[4] + 0.5 and fit[2] + fit[1] <= fit[3], fit)
        self.session.js("document.getElementById('zoom-1').click()")

    def test_the_png_download_is_the_picture(self):
        self.session.choose("ovals")
        href = self.session.js("(() => { const a = document.getElementById('download-png');"
                               " a.dispatchEvent(new MouseEvent('click', {cancelable: true}));"
                               " return a.href; })()")
        prefix = "data:image/png;base64,"
        self.assertTrue(href.startswith(prefix), href[:60])
        png = base64.b64decode(href[len(prefix):])
        self.assertEqual(png[:8], b"\x89PNG\r\n\x1a\n")
        self.assertEqual((int.from_bytes(png[16:20], "big"), int.from_bytes(png[20:24], "big")), (WIDTH, HEIGHT))
        # The PNG is drawn from the canvas, which must hold gmhost's picture.
        want = self.gmhost.picture(read(os.path.join(ROOT, "examples", "ovals.calls")))
        self.assertPicture(PBM_HEADER + self.session.canvas_rows(), want, "ovals on the canvas")


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True)
    parser.add_argument("--gmhost", required=True)
    ARGS, rest = parser.parse_known_args()
    if not os.path.exists(os.path.join(ARGS.site, "index.html")):
        print("web_test: no page in %s: build it with make web" % ARGS.site, file=sys.stderr)
        return 1
    if not os.path.exists(ARGS.gmhost):
        print("web_test: no gmhost at %s" % ARGS.gmhost, file=sys.stderr)
        return 1
    program = unittest.main(argv=[sys.argv[0]] + rest, exit=False, verbosity=2)
    return 0 if program.result.wasSuccessful() and program.result.testsRun else 1


if __name__ == "__main__":
    sys.exit(main())
