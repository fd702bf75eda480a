#!/usr/bin/env python3
# One random call script a seed, for tools/compare/compare_builds.sh: careless
# coordinates (off the screen, at the 16-bit edges), windows, scales and
# origins, both write modes, and every drawing family.
import random, sys
def w(r):  # a careless coordinate
    c = r.random()
    if c < 0.6: return r.randint(-50, 770)
    if c < 0.8: return r.randint(-3000, 3000)
    if c < 0.9: return r.choice([-32768, 32767, -1, 0, 719, 720, 695, 696])
    return r.randint(-32768, 32767)
def script(seed):
    r = random.Random(seed)
    L = []
    scale = r.choice([1, 1, 1, 2, 3, 5])
    L.append("OpenDisplay out %d out" % max(scale, r.choice([1, 4, 8])))
    if r.random() < 0.8:
        L.append("SetWindow 0 0 %d %d" % (719 * scale, 695 * scale))
    else:
        a, b = r.randint(-400, 400), r.randint(-400, 400)
        L.append("SetWindow %d %d %d %d" % (a, b, a + r.randint(0, 1500), b + r.randint(0, 1500)))
    if scale > 1: L.append("SetScale %d" % scale)
    if r.random() < 0.3: L.append("SetOrigin %d %d" % (r.randint(-100, 100), r.randint(-100, 100)))
    txt = '"The quick brown fox 0123!?"'
    for _ in range(r.randint(5, 40)):
        k = r.random()
        if k < 0.05: L.append(r.choice(["XorMode", "OrMode"]))
        elif k < 0.25: L.append("Line %d %d %d %d" % (w(r), w(r), w(r), w(r)))
        elif k < 0.35: L.append("DashLine %d %d %d %d" % (w(r), w(r), w(r), w(r)))
        elif k < 0.40:
            x = r.randint(0, 719); L.append("Line %d %d %d %d" % (x, w(r), x, w(r)))
        elif k < 0.45:
            x, y, d = r.randint(-20, 740), r.randint(-20, 700), r.randint(-800, 800)
            L.append("Line %d %d %d %d" % (x, y, x + d, y + r.choice([d, -d])))
        elif k < 0.55: L.append("%s %d %d %d %d" % (r.choice(["FillRect", "ClearRect", "InvertRect"]), w(r), w(r), w(r), w(r)))
        elif k < 0.62: L.append("TextAt %s %d %d" % (txt, w(r), w(r)))
        elif k < 0.66: L.append("StrokeAt %s %d %d %d" % (txt, w(r), w(r), r.randint(1, 5)))
        elif k < 0.72: L.append("Oval %d %d %d %d %d" % (w(r), w(r), r.randint(0, 300), r.randint(0, 300), r.randint(0, 1)))
        elif k < 0.78: L.append("WideLine %d %d %d %d %d %d" % (w(r), w(r), w(r), w(r), r.randint(-5, 41), r.randint(0, 1)))
        elif k < 0.82: L.append("BoldLine %d %d %d %d" % (w(r), w(r), w(r), w(r)))
        elif k < 0.87:
            rows, bpr = r.randint(1, 24), r.randint(1, 4)
            bits = " ".join("%02X" % r.randint(0, 255) for _ in range(rows * bpr))
            L.append("PutBitmap [%s] %d %d %d %d %d %d %d" % (bits, rows, bpr, r.randint(-50, 700), r.randint(-50, 700), bpr * 8 - 1, rows - 1, r.randint(0, 7)))
        elif k < 0.90: L.append("SaveRect %d %d %d %d" % (w(r), w(r), w(r), w(r)))
        elif k < 0.92: L.append("RestoreRect")
        elif k < 0.95: L.append("PlaceCursor %d %d %d" % (r.randint(0, 1), w(r), w(r)))
        elif k < 0.97: L.append("CaptureRows %d %d out" % (r.randint(-5, 700), r.randint(0, 200)))
        else: L.append("WideArc %d %d %d %d %d %d %d %d" % (w(r), w(r), w(r), w(r), w(r), w(r), r.randint(0, 300), r.randint(1, 31)))
    return "\n".join(L) + "\n"
if __name__ == "__main__":
    sys.stdout.write(script(int(sys.argv[1])))
