#!/usr/bin/env python3
"""The browser page's figures: what a reader downloads, in bytes (each file of
the site, and gzip -9 as a static host may send it), and the time from
opening the page to its first picture in Debian's chromium, headless, over
fresh loads with the browser's cache off. With --screenshot, also a picture
of the page with the tour loaded, for the README.

  tools/web_figures.py --site build-web/site [--loads 10] [--screenshot docs/web.png]
"""
import argparse
import gzip
import json
import os
import platform
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "web"))
import browser  # noqa: E402

KINDS = {".html": "HTML", ".js": "JavaScript", ".wasm": "WebAssembly", ".css": "CSS"}


def sizes(site):
    print("| file | kind | bytes | gzip -9 |")
    print("|---|---|--:|--:|")
    total = packed = 0
    for name in sorted(os.listdir(site), key=lambda n: (os.path.splitext(n)[1], n)):
        with open(os.path.join(site, name), "rb") as f:
            data = f.read()
        small = len(gzip.compress(data, 9, mtime=0))
        total += len(data)
        packed += small
        kind = KINDS.get(os.path.splitext(name)[1], "other")
        print("| %s | %s | %s | %s |" % (name, kind, "{:,}".format(len(data)).replace(",", " "),
                                        "{:,}".format(small).replace(",", " ")))
    print("| all | | %s | %s |" % ("{:,}".format(total).replace(",", " "), "{:,}".format(packed).replace(",", " ")))


def first_picture(chrome, url, loads):
    times = []
    for _ in range(loads):
        page = chrome.new_page("about:blank")
        page.send("Network.enable")
        page.send("Network.setCacheDisabled", {"cacheDisabled": True})
        page.send("Page.navigate", {"url": url})
        page.wait_for("window.gmFirstPicture")
        times.append(page.eval("window.gmFirstPicture"))
        page.close()
    return times


def screenshot(chrome, url, path):
    page = chrome.new_page(url)
    page.send("Emulation.setDeviceMetricsOverride", {"width": 1440, "height": 960, "deviceScaleFactor": 1,
                                                     "mobile": False})
    page.wait_for("document.body && Number(document.body.dataset.draws) > 0")
    before = int(page.eval("document.body.dataset.draws"))
    page.eval("(() => { const m = document.getElementById('examples'); m.value = 'tour';"
              " m.dispatchEvent(new Event('change')); })()")
    page.wait_for("Number(document.body.dataset.draws) > %d" % before)
    # The cursor on an entry's name, so that its arguments show.
    page.eval("(() => { const e = document.getElementById('script'); const at = e.value.indexOf('Oval ') + 2;"
              " e.focus(); e.setSelectionRange(at, at); e.blur(); e.dispatchEvent(new Event('keyup'));"
              " e.scrollTop = 0; e.dispatchEvent(new Event('scroll')); })()")
    with open(path, "wb") as f:
        f.write(page.screenshot())
    page.close()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--site", required=True)
    parser.add_argument("--loads", type=int, default=10)
    parser.add_argument("--screenshot")
    args = parser.parse_args()
    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo") if l.startswith("model name")),
               platform.machine())
    version = subprocess.run([browser.CHROMIUM, "--version"], capture_output=True, text=True).stdout.strip()
    print("The page in %s: %s, %d threads; %s." % (args.site, cpu, os.cpu_count(), version))
    print()
    sizes(args.site)
    server = browser.StaticServer(args.site)
    chrome = browser.Browser()
    try:
        times = first_picture(chrome, server.url, args.loads)
        print()
        print("Opening to the first picture (the first script drawn), %d loads, cache off, from 127.0.0.1:"
              % len(times))
        print("median %.0f ms, fastest %.0f ms, slowest %.0f ms" % (statistics.median(times), min(times), max(times)))
        if args.screenshot:
            screenshot(chrome, server.url, args.screenshot)
            print()
            print("Wrote " + args.screenshot)
    finally:
        chrome.close()
        server.close()


if __name__ == "__main__":
    main()
