#!/usr/bin/env python3
"""Generates the picture pack levels/level1.json ... level355.json from the level plan and the
word lists. Deterministic: the same plan, word lists and seed give the same records.

    tools/picturepack/generate.py [--seed N] [--out DIR] [--levels 1-354] [--keep [--remake]]

With --keep the records already in DIR stay as they are (a player's progress and the facts
pinned there do not move when the word lists grow) and only the missing levels are made. A kept
answer that another pack's record holds, one the lists no longer hold for its picture, or one
that misleads beside an earlier level is exchanged for a fresh word of the same cut.
"""
import argparse
import csv
import glob
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import packlib as P  # noqa: E402

WORDLISTS = os.path.join(P.ROOT, "content", "pictures", "words-*.tsv")

# How long answers run, by chunks per answer and by stretch of levels (shorter words earlier).
LENGTH_WEIGHTS = {
    "first": {2: {4: 40, 5: 50, 6: 10}, 3: {6: 30, 7: 33, 8: 22, 9: 15}, 4: {9: 1}},
    "early": {2: {4: 40, 5: 50, 6: 10}, 3: {6: 34, 7: 33, 8: 22, 9: 11}, 4: {8: 1, 9: 1}},
    "middle": {2: {4: 32, 5: 50, 6: 18}, 3: {6: 26, 7: 32, 8: 26, 9: 16}, 4: {8: 1, 9: 1}},
    "late": {2: {4: 28, 5: 46, 6: 26}, 3: {6: 20, 7: 26, 8: 30, 9: 24}, 4: {8: 1, 9: 1}},
}
MEAN_LETTERS = {"first": 39.2, "early": 38.0, "middle": 39.6, "late": 41.7}
# Share of four-letter chunks to aim at where the plan gives no count.
FOUR_LETTER = {"first": 0.03, "early": 0.026, "middle": 0.053, "late": 0.113}


def load_words(pattern=WORDLISTS):
    pool = []  # (picture, [answers]) in file order
    seen = set()
    for path in sorted(glob.glob(pattern)):
        with open(path, encoding="utf-8") as f:
            for row in csv.DictReader(f, delimiter="\t"):
                name = (row.get("name") or "").strip()
                ans = [a.strip() for a in (row.get("answer") or "").split("|") if a.strip()]
                if not name or not ans or name in seen:
                    continue
                ok = [a for a in ans if 4 <= len(a) <= 12 and all(c in P.GREEK or c == P.DIALYTIKA for c in a)]
                if ok and P.PICTURE.match("images/%s.png" % name):
                    seen.add(name)
                    pool.append(("images/%s.png" % name, ok))
    return pool


def spelled_right(pool):
    """The pool with only the answers the dictionary test lets stand: words of the Greek
    dictionary, or of the reviewed lists of real words it lacks."""
    sys.path.insert(0, os.path.join(P.ROOT, "tools", "dictcheck"))
    import dictcheck as D  # noqa: E402
    listed = D.read_lists(P.ROOT, [])
    forms = {a: D.greek_forms(a) for _, ans in pool for a in ans}
    known = D.known_words(D.GREEK, set().union(*forms.values()))
    ok = [(p, [a for a in ans if a in listed or forms[a] & known]) for p, ans in pool]
    return [(p, ans) for p, ans in ok if ans]


class Words:
    """Pictures and answers still free; each picture and each answer is used once unless the plan
    makes it recur, never a picture a screen shows, and never a word that would mislead a player
    who remembers another level: a picture under a synonym of its other answer, or another drawing
    of one object under the same answer or a synonym (the colour ant as ΜΥΡΜΗΓΚΑΚΙ, the
    silhouette as ΜΥΡΜΗΓΚΙ)."""

    def __init__(self, pool, screen=()):
        self.cat = P.catalogue()
        self.ans_pics = {}  # answer -> pictures it stands under
        self.drawings = {}  # what a used picture draws -> (picture, answer) pairs
        self.pool = pool
        self.dealt = {p: set(ans) for p, ans in pool}  # picture -> answers the lists deal for it
        self.used_pics = set()
        self.used_answers = set()
        self.banned = set()  # answers that stand only where the plan puts them
        self.screen = set(screen)
        self.pic_uses, self.ans_uses = {}, {}

    def misleads(self, pic, answer):
        """Whether the pair would mislead beside the words already used."""
        for key in P.drawn(self.cat, pic):
            for p2, a2 in self.drawings.get(key, ()):
                if (p2, a2) == (pic, answer):
                    continue
                if a2 == answer or P.synonyms(self.cat, pic, answer, a2, p2):
                    return True
        return any(P.same_object(self.cat, pic, q, answer) for q in self.ans_pics.get(answer, ()) if q != pic)

    def candidates(self, length=None, lengths=None, dialytika=False):
        for pic, ans in self.pool:
            if pic in self.used_pics or pic in self.screen:
                continue
            for a in ans:
                if a in self.used_answers or a in self.banned or (P.DIALYTIKA in a) != dialytika:
                    continue
                if (length is None or len(a) == length) and (lengths is None or len(a) in lengths) and \
                        not self.misleads(pic, a):
                    yield pic, a
                    break

    def take(self, pic, answer):
        self.used_pics.add(pic)
        self.used_answers.add(answer)
        self.pic_uses[pic] = self.pic_uses.get(pic, 0) + 1
        self.ans_uses[answer] = self.ans_uses.get(answer, 0) + 1
        self.ans_pics.setdefault(answer, []).append(pic)
        for key in P.drawn(self.cat, pic):
            self.drawings.setdefault(key, []).append((pic, answer))

    def give(self, pic, answer):
        if pic in self.ans_pics.get(answer, []):
            self.ans_pics[answer].remove(pic)
        for key in P.drawn(self.cat, pic):
            if (pic, answer) in self.drawings.get(key, []):
                self.drawings[key].remove((pic, answer))
        for used, uses, x in ((self.used_pics, self.pic_uses, pic), (self.used_answers, self.ans_uses, answer)):
            uses[x] -= 1
            if uses[x] <= 0:
                used.discard(x)
                del uses[x]

    def count_by_length(self):
        out = {}
        for pic, a in self.candidates():
            out[len(a)] = out.get(len(a), 0) + 1
        return out


def compositions(n, k):
    if k == 0:
        return [[]] if n == 0 else []
    return [[m] + rest for m in (2, 3, 4) if m <= n for rest in compositions(n - m, k - 1)]


def pieces(word, cut):
    out, at = [], 0
    for m in cut:
        out.append(word[at:at + m])
        at += m
    return out


def length_range(k):
    return {2: (4, 7), 3: (6, 9), 4: (8, 9)}[k]


class Level:
    def __init__(self, plan, n, rng):
        self.n, self.plan, self.rng = n, plan, rng
        self.f = P.facts(plan, n)
        self.range = P.range_of(plan, n)
        self.kind = self.range["name"]
        self.lengths = {int(k): v for k, v in self.f.get("lengths", {}).items()}
        self.cuts = {int(k): v for k, v in self.f.get("cuts", {}).items()}
        self.pairs = self.f.get("equalPairs", [])
        self.dia = self.f.get("dialytika")
        lo, hi = self.range["letters"]
        for r in plan["rangeLengths"]:
            if P.in_spans(n, r["levels"]):
                lo, hi = r["letters"]
        self.bounds = (lo, hi)

    def length_range(self, k):
        lo, hi = length_range(k)
        if k == 2 and self.f.get("fourLetterChunks", 0) >= 4:
            hi = 8  # many four-letter chunks: a two-chunk answer may hold two
        return lo, hi

    def slot_range(self, s, k):
        if s in self.lengths:
            return self.lengths[s], self.lengths[s]
        lo, hi = self.length_range(k)
        if k == 2 and self.f.get("shortAnswers") is not None:
            hi = 5
        return lo, hi

    def choose_counts(self):
        f = self.f
        four = f.get("fourChunk")
        base = [2, 2, 3, 3, 3, 3] if not four else [2, 2, 2, 3, 3, 4]
        for _ in range(200):
            counts = [0] * 7
            free = [s for s in range(1, 7)]
            if four:
                counts[four] = 4
                free.remove(four)
            rest = sorted(base)[:5] if four else list(base)
            self.rng.shuffle(rest)
            for s, k in zip(free, rest):
                counts[s] = k
            ok = True
            for c in f.get("consecutive", []):
                if c.get("wholeAnswer") and counts[c["answer"]] != 2:
                    ok = False  # a whole answer in two consecutive slots is two chunks
            for p in self.pairs:
                if p["answers"][0] == p["answers"][1] and counts[p["answers"][0]] == 2:
                    ok = False  # an answer holding one chunk twice needs a third chunk
            for s in range(1, 7):
                k = counts[s]
                if s in self.cuts and len(self.cuts[s]) != k:
                    ok = False
                if s in self.lengths:
                    L = self.lengths[s]
                    if not (2 * k <= L <= 4 * k) or (k == 2 and L > 6 and s not in self.cuts) or (k == 3 and L < 6 and s not in self.cuts):
                        ok = False
                    if k == 2 and L == 6 and s not in self.cuts and self.f.get("shortAnswers"):
                        ok = False
            if ok:
                return counts[1:]
        raise RuntimeError("level %d: no chunk pattern fits its pinned lengths" % self.n)


def pick_lengths(lv, counts, words_left, need=None):
    weights = LENGTH_WEIGHTS[lv.kind]
    target = lv.f.get("letters") or max(lv.bounds[0], min(lv.bounds[1], round(lv.rng.gauss(MEAN_LETTERS[lv.kind], 1.4))))
    best = None
    short = lv.f.get("shortAnswers")
    for tries in range(600):
        ls = []
        for s in range(1, 7):
            k = counts[s - 1]
            if s in lv.lengths:
                ls.append(lv.lengths[s])
                continue
            opts = dict(weights[k])
            if short and k == 2:
                opts = {4: 45, 5: 55}
            elif k == 2 and lv.length_range(2)[1] == 8:
                opts[8] = 40
            if tries >= 80:
                lo, hi = lv.slot_range(s, k)
                opts = {L: 1 for L in range(lo, hi + 1)}
            choices = [L for L in opts if words_left.get(L, 0) > 0 or tries >= 300]
            if not choices:
                choices = list(opts)
            ws = [opts[L] * (need or {}).get(L, 1.0) * min(1.0, words_left.get(L, 0) / 30.0 + 0.02) for L in choices]
            ls.append(lv.rng.choices(choices, ws)[0])
        total = sum(ls)
        if not (lv.bounds[0] <= total <= lv.bounds[1]):
            continue
        score = abs(total - target)
        if best is None or score < best[0]:
            best = (score, ls)
        if score == 0:
            break
    if best is None:
        raise RuntimeError("level %d: no lengths within its letter bounds" % lv.n)
    return best[1]


def dia_ok(lv, s, word, cut):
    d = lv.dia
    if not d or d["answer"] != s:
        return True
    start = d["letter"] - d["chunkLetter"]  # 0-based start of the chunk holding the letter
    at = 0
    for m in cut:
        if at == start and m == d["chunkLetters"]:
            return True
        at += m
    return False


def cut_options(lv, s, word, k):
    if s in lv.cuts:
        return [lv.cuts[s]]
    return [c for c in compositions(len(word), k) if dia_ok(lv, s, word, c)]


def find_cuts(lv, words, counts, forbidden_cuts, tries=4000):
    """Cuts of the six answers: sixteen chunks, equal texts only where the plan puts a pair,
    every answer built in one way only."""
    opts = []
    for s in range(1, 7):
        o = cut_options(lv, s, words[s - 1], counts[s - 1])
        o = [c for c in o if tuple(c) != forbidden_cuts.get(s)]
        if not o:
            return None
        opts.append(o)
    want4 = lv.f.get("fourLetterChunks")
    share = want4 / 16.0 if want4 is not None else FOUR_LETTER[lv.kind]
    pair_slots = [tuple(p["answers"]) for p in lv.pairs]
    total = 1
    for o in opts:
        total *= len(o)
    if total <= tries:
        # few enough to try them all, in a random order
        import itertools
        every = [list(c) for c in itertools.product(*opts)]
        lv.rng.shuffle(every)
        every.sort(key=lambda cs: abs(sum(1 for c in cs for m in c if m == 4) - share * 16))
        draws = iter(every)
    else:
        def gen():
            for t in range(tries):
                cuts = []
                for o in opts:
                    ws = [(share * 10) ** sum(1 for m in c if m == 4) if share else 1 for c in o]
                    cuts.append(lv.rng.choices(o, [w if w > 0 else 1e-3 for w in ws])[0])
                yield cuts
        draws = gen()
    for cuts in draws:
        n4 = sum(1 for c in cuts for m in c if m == 4)
        if want4 is not None and n4 != want4:
            continue
        ps = [pieces(w, c) for w, c in zip(words, cuts)]
        texts = [t for p in ps for t in p]
        if len(texts) != 16:
            continue
        seen = {}
        for j, p in enumerate(ps):
            for x in p:
                seen.setdefault(x, []).append(j + 1)
        dups = {x: js for x, js in seen.items() if len(js) > 1}
        if any(len(js) > 2 for js in dups.values()) or len(dups) != len(lv.pairs):
            continue
        got = sorted(tuple(sorted(js)) for js in dups.values())
        if got != sorted(tuple(sorted(a)) for a in pair_slots):
            continue
        if any(len(x) != p["letters"] for x, p in zip(sorted(dups, key=lambda x: sorted(dups[x])), sorted(lv.pairs, key=lambda p: sorted(p["answers"])))):
            continue
        if all(len(P.spellings(w, texts)) == 1 for w in words):
            return cuts
    return None


class Layout:
    def __init__(self, lv, ps, counts):
        self.lv, self.ps = lv, ps  # ps: list of (answer j 0-based, index i, text)
        self.size = counts
        f = lv.f
        self.spread = lv.range["tray"] == "spread"
        self.capA = f.get("ruleA", 0)
        self.capB = f.get("ruleB", 0)
        self.capAdj = f.get("followingAdjacent", 0)
        self.consec = [tuple(s - 1 for s in c["slots"]) for c in f.get("consecutive", [])]

    def pins(self):
        """Pieces that the plan puts in given slots; one random choice."""
        lv, rng = self.lv, self.lv.rng
        pin = {}
        by = {}
        for q, (j, i, t) in enumerate(self.ps):
            by.setdefault(j, []).append(q)
        for p in lv.pairs:
            qs = [q for q, (j, i, t) in enumerate(self.ps) if j + 1 in p["answers"] and
                  sum(1 for (jj, ii, tt) in self.ps if tt == t) == 2 and len(t) == p["letters"]]
            qs = [q for q in qs if q not in pin.values()]
            qs = qs[:2] if len(qs) >= 2 else qs
            if len(qs) != 2:
                return None
            rng.shuffle(qs)
            a, b = p["chunks"]
            pin[a - 1], pin[b - 1] = qs
        if lv.dia:
            d = lv.dia
            j = d["answer"] - 1
            at = 0
            for q in by[j]:
                t = self.ps[q][2]
                if P.DIALYTIKA in t and t.index(P.DIALYTIKA) == d["chunkLetter"] - 1:
                    pin[d["chunk"] - 1] = q
        busy = set()
        for b in lv.f.get("breaks", []):
            s1, s2 = b["slots"][0] - 1, b["slots"][1] - 1
            if b.get("answer"):
                js = [b["answer"] - 1]
            else:
                js = [j for j in by if self.size[j] >= 3 and j not in busy]
                rng.shuffle(js)
            done = False
            for j in js:
                qs = by[j]
                if b.get("following"):
                    opts = [(qs[i], qs[i + 1]) for i in range(len(qs) - 1)]
                else:
                    opts = [(qs[x], qs[y]) for x in range(len(qs)) for y in range(x + 2, len(qs))]
                rng.shuffle(opts)
                for qa, qb in opts:
                    if pin.get(s1, qa) == qa and pin.get(s2, qb) == qb and \
                            all(v not in (qa, qb) or k in (s1, s2) for k, v in pin.items()):
                        pin[s1], pin[s2] = qa, qb
                        busy.add(j)
                        done = True
                        break
                if done:
                    break
            if not done:
                return None
        # breaks the plan counts but does not place: put them in random places
        wantA = self.capA - sum(1 for b in lv.f.get("breaks", []) if "A" in b["rule"])
        wantB = self.capB - sum(1 for b in lv.f.get("breaks", []) if "B" in b["rule"])
        # equal chunks of one answer that follow each other break the rules by their places already
        for p in lv.pairs:
            a, b = p["chunks"][0] - 1, p["chunks"][1] - 1
            (ja, ia, _), (jb, ib, _) = self.ps[pin[a]], self.ps[pin[b]]
            if ja == jb and abs(ia - ib) == 1:
                wantA -= P.row(a) == P.row(b) or P.col(a) == P.col(b)
                wantB -= P.adjacent(a, b)
        taken = set(pin)
        for rule, want in (("A", wantA), ("B", wantB)):
            for _ in range(max(0, want)):
                js = [j for j in by if self.size[j] >= 3 and j not in busy]
                if not js:
                    return None
                j = rng.choice(js)
                qs = by[j]
                if any(q in pin.values() for q in qs):
                    return None
                if rule == "B":
                    qa, qb = qs[0], qs[-1]
                    slots = [(a, a + 1) for a in range(16) if a % 4 < 3] + [(a, a + 4) for a in range(12)]
                else:
                    x = rng.randrange(len(qs) - 1)
                    qa, qb = qs[x], qs[x + 1]
                    slots = [(a, b) for a in range(16) for b in range(16)
                             if a != b and (P.row(a) == P.row(b) or P.col(a) == P.col(b)) and not P.adjacent(a, b)
                             and b != a + 1]
                slots = [(a, b) for a, b in slots if a not in taken and b not in taken]
                if not slots:
                    return None
                a, b = rng.choice(slots)
                if rng.random() < 0.5:
                    a, b = b, a
                pin[a], pin[b] = qa, qb
                taken |= {a, b}
                busy.add(j)
        for c in lv.f.get("consecutive", []):
            if c.get("answer"):
                j = c["answer"] - 1
                qs = by[j]
                s1, s2 = c["slots"][0] - 1, c["slots"][1] - 1
                if c.get("wholeAnswer"):
                    if len(qs) != 2:
                        return None
                    opts = [(qs[0], qs[1])]
                else:
                    opts = [(qs[i], qs[i + 1]) for i in range(len(qs) - 1)]
                rng.shuffle(opts)
                for qa, qb in opts:
                    if pin.get(s1, qa) == qa and pin.get(s2, qb) == qb:
                        pin[s1], pin[s2] = qa, qb
                        break
                else:
                    return None
        return pin

    def fits(self, q, s, slot_of, st):
        j, i, t = self.ps[q]
        addA = addB = addAdj = 0
        inrow = incol = 1
        for r, sr in slot_of.items():
            jj, ii, tt = self.ps[r]
            if jj != j:
                continue
            follow = abs(ii - i) == 1
            aligned = P.row(sr) == P.row(s) or P.col(sr) == P.col(s)
            adj = P.adjacent(sr, s)
            inrow += P.row(sr) == P.row(s)
            incol += P.col(sr) == P.col(s)
            if follow and aligned:
                addA += 1
            if adj:
                addB += 1
                if follow:
                    addAdj += 1
            if follow:
                first, second = (sr, s) if ii < i else (s, sr)
                if second == first + 1 and not self.spread and (first, second) not in self.consec:
                    return None
            if self.spread and self.size[j] == 2 and aligned:
                return None
        if self.spread:
            if inrow > 2 or incol > 2 or st[2] + addAdj > self.capAdj:
                return None
            return (st[0] + addA, st[1] + addB, st[2] + addAdj)
        if st[0] + addA > self.capA or st[1] + addB > self.capB:
            return None
        return (st[0] + addA, st[1] + addB, st[2] + addAdj)

    def run(self, nodes=30000):
        for attempt in range(30):
            pin = self.pins()
            if pin is None:
                continue
            tray = [None] * 16
            slot_of = {}
            self.nodes = 0
            pinned = set(pin.values())

            def place(s, st):
                if s == 16:
                    return self.final(tray)
                self.nodes += 1
                if self.nodes > nodes:
                    return False
                if s in pin:
                    order = [pin[s]]
                else:
                    order = [q for q in range(16) if q not in slot_of and q not in pinned]
                    self.lv.rng.shuffle(order)
                for q in order:
                    nst = self.fits(q, s, slot_of, st)
                    if nst is None:
                        continue
                    slot_of[q] = s
                    tray[s] = q
                    if place(s + 1, nst):
                        return True
                    del slot_of[q]
                    tray[s] = None
                return False

            if place(0, (0, 0, 0)):
                return tray
        return None

    def final(self, tray):
        texts = [self.ps[q][2] for q in tray]
        words = [None] * 6
        for j in range(6):
            words[j] = "".join(t for (jj, ii, t) in sorted((p for p in self.ps if p[0] == j), key=lambda p: p[1]))
        c, split = P.best_counts(P.splits(words, texts))
        f = self.lv.f
        if self.spread:
            if c["twoAligned"] or c["crowded"] or c["followingAdjacent"] != self.capAdj:
                return False
        else:
            if c["ruleA"] != self.capA or c["ruleB"] != self.capB:
                return False
            if sorted((a, b) for (_, a, b) in c["consecutive"]) != sorted(self.consec):
                return False
        if "".join(texts) in spelled_orders(words):
            return False
        return check_breaks(f, split)


def spelled_orders(words):
    from itertools import permutations
    return {"".join(p) for p in permutations(words)}


def check_breaks(f, split):
    """Each pinned break lies in the split as the plan says."""
    for b in f.get("breaks", []):
        s1, s2 = b["slots"][0] - 1, b["slots"][1] - 1
        ok = False
        for j, w in enumerate(split):
            if s1 in w and s2 in w and (not b.get("answer") or b["answer"] == j + 1):
                i1, i2 = w.index(s1), w.index(s2)
                if b.get("following") is True and i2 != i1 + 1:
                    continue
                if b.get("following") is False and abs(i2 - i1) == 1:
                    continue
                ok = True
        if not ok:
            return False
    for c in f.get("consecutive", []):
        if c.get("answer"):
            w = split[c["answer"] - 1]
            s1, s2 = c["slots"][0] - 1, c["slots"][1] - 1
            if s1 not in w or s2 not in w or w.index(s2) != w.index(s1) + 1:
                return False
            if c.get("wholeAnswer") and len(w) != 2:
                return False
    return True


def record(clue_list, words, tray_texts):
    r = {}
    for k in range(6):
        r["question%02dF" % (k + 1)] = clue_list[k]
    for k in range(6):
        r["thecorrectword%02dF" % (k + 1)] = words[k]
    for k in range(6):
        r["lettersword%02dF" % (k + 1)] = str(len(words[k])) if words[k] else ""
    for k in range(16):
        r["chletter%02d" % (k + 1)] = tray_texts[k]
    for k in range(16):
        r["chletter%02dActive" % (k + 1)] = 1
    r["answersposition"] = 1
    return r


class Generator:
    def __init__(self, plan, pool, seed):
        self.plan, self.pool, self.seed = plan, pool, seed
        self.rng = random.Random(seed)
        self.recur = {}  # (level, slot) -> recurrence entry
        for e in plan["recurrences"]:
            for a in e["at"]:
                self.recur[tuple(a)] = e
        self.fixed = {}  # (level, slot) -> (picture, answer)
        self.cut_of = {}  # (level, slot) -> cut, for recurrences cut another way
        self.kept = {}  # level -> record already made
        self.original = {}  # level -> the kept record as it was read
        # stretches of levels with the pack's figures for their answer lengths, and the counts so far
        self.groups = [dict(levels=r["levels"], lengths=r["lengths"], got={}, done=set(),
                            size=sum(b - a + 1 for a, b in r["levels"]))
                       for r in [plan["ranges"][0]] + plan["rangeLengths"]]
        self.repaired = []
        self.misled = set()  # (level, slot) of kept levels that mislead beside an earlier one
        self.repeating = set()  # (level, slot) of kept levels that repeat an earlier one outside the plan
        self.unmended = []  # (level, slot) that no free word could mend
        self.fell = set()  # levels that could not be made and keep their earlier record
        self.shared, _ = P.elsewhere(plan)  # answers of other packs' records

    def reserve(self, counts_of):
        """Pictures and answers the plan pins or makes recur, chosen before the levels are filled."""
        W = self.words
        for n_s, pic in self.pinned_pictures():
            if n_s[0] in self.kept:
                continue
            for p, ans in self.pool:
                if p == pic:
                    self.fixed[n_s] = (pic, ans[0])
                    W.take(pic, ans[0])
        for at, (pic, a) in self.shared_fixed():
            self.fixed[at] = (pic, a)
            W.take(pic, a)
        # a recurrence with a kept end has the fewest choices: those first
        for e in sorted(self.plan["recurrences"], key=lambda e: -sum(a[0] in self.kept for a in e["at"])):
            self.place_recurrence(e, counts_of)

    def recurrence_pairs(self, e, fits):
        """Free word pairs for a recurrence whose ends take lengths fits[0] and fits[1]: one
        picture under two answers that are no synonyms, or one answer under drawings of two
        objects; none misleads beside the words already used."""
        W = self.words
        cands, by = [], {}
        for pic, ans in self.pool:
            if pic in W.used_pics or pic in W.screen:
                continue
            free = [a for a in ans if a not in W.used_answers and P.DIALYTIKA not in a and not W.misleads(pic, a)]
            if e["share"] == "picture":
                cands += [((pic, a), (pic, b)) for a in free for b in free
                          if a != b and fits[0](a) and fits[1](b) and not P.synonyms(W.cat, pic, a, b)]
            for a in free:
                by.setdefault(a, []).append(pic)
        if e["share"] == "answer":
            for a, pics in by.items():
                two = [(p, q) for p in pics for q in pics if p != q and not P.same_object(W.cat, p, q, a)]
                if two and fits[0](a) and fits[1](a):
                    cands.append(((two[0][0], a), (two[0][1], a)))
        return sorted(cands)

    def end_fits(self, at, counts_of):
        n, s = at
        if n in self.kept:
            length = len(P.answers(self.kept[n])[s - 1])
            return lambda a: len(a) == length
        lo, hi = self.levels[n].slot_range(s, counts_of[n][s - 1])
        return lambda a: lo <= len(a) <= hi

    def recurrence_misleads(self, e):
        (n1, s1), (n2, s2) = [tuple(a) for a in e["at"]]
        p1, a1 = P.clues(self.kept[n1])[s1 - 1], P.answers(self.kept[n1])[s1 - 1]
        p2, a2 = P.clues(self.kept[n2])[s2 - 1], P.answers(self.kept[n2])[s2 - 1]
        if e["share"] == "picture":
            return P.synonyms(self.words.cat, p1, a1, a2)
        return P.same_object(self.words.cat, p1, p2, a1)

    def place_recurrence(self, e, counts_of):
        """Words for a planned recurrence. Kept ends that mislead nobody stay; a kept end that
        must change takes the new word in its cut and tray slots."""
        ends = [tuple(a) for a in e["at"]]
        kept = [at for at in ends if at[0] in self.kept]
        if len(kept) == 2 and not self.recurrence_misleads(e):
            return
        if len(kept) == 1 and self.reserve_other_end(e, counts_of, True):
            return
        cands = self.recurrence_pairs(e, [self.end_fits(at, counts_of) for at in ends])
        self.rng.shuffle(cands)
        for pair in cands[:60]:
            if self.put_recurrence(ends, pair):
                return
        print("no words for the recurrence %s that mislead nobody" % e["at"], file=sys.stderr)
        # the words the ends' earlier records gave it, or a synonym or a second drawing of one object
        if all(at[0] in self.kept or at[0] in self.held for at in ends):
            for n, s in ends:
                if n in self.held:
                    pair = P.clues(self.held[n])[s - 1], P.answers(self.held[n])[s - 1]
                    self.fixed[(n, s)] = pair
                    self.words.take(*pair)
            return
        if len(kept) == 1:
            self.reserve_other_end(e, counts_of, False)

    def put_recurrence(self, ends, pair):
        """Puts the pair at the recurrence's ends; undoes it all when a kept end's cut takes no
        such word."""
        done = []
        for (n, s), (pic, a) in zip(ends, pair):
            if n not in self.kept:
                self.fixed[(n, s)] = (pic, a)
                self.words.take(pic, a)
                done.append(((n, s), None, (pic, a)))
                continue
            rec = self.kept[n]
            before = dict(rec)
            self.exchange(n, [s], lambda _: [(pic, a)], False)
            if (P.clues(rec)[s - 1], P.answers(rec)[s - 1]) != (pic, a):
                break
            done.append(((n, s), before, (pic, a)))
        else:
            return True
        for (n, s), before, (pic, a) in reversed(done):
            self.words.give(pic, a)
            if before is None:
                del self.fixed[(n, s)]
            else:
                self.kept[n].update(before)
                self.words.take(P.clues(before)[s - 1], P.answers(before)[s - 1])
                self.repaired.pop()
        return False

    def shared_fixed(self):
        """The answers the pack shares with another pack's record, each under a free picture
        that shows it."""
        for a, at in sorted(self.shared.items(), key=lambda x: str(x[1])):
            if not at or at[0] in self.kept:
                continue
            pics = sorted(p for p, ans in self.pool if a in ans and p not in self.words.used_pics)
            if not pics:
                print("no free picture for %s at level %d slot %d" % (a, at[0], at[1]), file=sys.stderr)
                continue
            yield at, (self.rng.choice(pics), a)

    def reserve_other_end(self, e, counts_of, strict):
        """A recurrence whose one end is a kept record: the other end takes the kept picture with
        another answer, or the kept answer under another picture; unless strict, a synonym or a
        second drawing of the kept object where nothing else will do (the plan's fact holds)."""
        W = self.words
        ends = [tuple(a) for a in e["at"]]
        (nk, sk), (nm, sm) = ends if ends[0][0] in self.kept else ends[::-1]
        rec = self.kept[nk]
        pic, ans = P.clues(rec)[sk - 1], P.answers(rec)[sk - 1]
        lo, hi = self.levels[nm].slot_range(sm, counts_of[nm][sm - 1])
        if e["share"] == "picture":
            answers = next((a for p, a in self.pool if p == pic), [])
            free = [(pic, b) for b in answers if b != ans and b not in W.used_answers and P.DIALYTIKA not in b
                    and lo <= len(b) <= hi]
            cands = [(p, b) for p, b in free if not P.synonyms(W.cat, pic, b, ans)] or ([] if strict else free)
        else:
            shows = [p for p, answers in self.pool if p != pic and ans in answers and lo <= len(ans) <= hi
                     and p not in W.used_pics and p not in W.screen]
            cands = [(p, ans) for p in shows if not P.same_object(W.cat, p, pic, ans) and not W.misleads(p, ans)] or \
                ([] if strict else [(p, ans) for p in shows])
        if not cands:
            return False
        x = self.rng.choice(sorted(cands))
        self.fixed[(nm, sm)] = x
        W.take(*x)
        return True

    def count_lengths(self, n, rec):
        for g in self.groups:
            if P.in_spans(n, g["levels"]):
                g["done"].add(n)
                for a in P.answers(rec):
                    g["got"][len(a)] = g["got"].get(len(a), 0) + 1

    def need(self, n):
        """How much the level's stretch still lacks of each answer length, beside the pack's
        figures for it: 1 where the levels made so far keep to them, more where they fall short."""
        for g in self.groups:
            if P.in_spans(n, g["levels"]):
                left = (g["size"] - len(g["done"])) / float(g["size"]) or 1.0
                return {int(L): min(3.0, max(0.2, (t - g["got"].get(int(L), 0)) / (t * left)))
                        for L, t in g["lengths"].items()}
        return {}

    def keep(self, records):
        """Takes the pictures, answers and cuts of the records already made."""
        for n, rec in records.items():
            self.count_lengths(n, rec)
            self.kept[n] = rec
            self.original[n] = json.dumps(rec)
            best = P.answer_chunks(rec)
            texts = P.chunks(rec)
            for s, w in enumerate(best[1], 1):
                self.cut_of[(n, s)] = [len(texts[i]) for i in w]
            for pic, a in zip(P.clues(rec), P.answers(rec)):
                self.words.take(pic, a)

    def repair(self, n):
        """Exchanges a kept answer that another pack's record holds (and must not share with this
        level) for a free word of the same length and cut, in the same tray slots, so that the
        tray facts stay as they were."""
        rec = self.kept[n]
        bad = [s for s, a in enumerate(P.answers(rec), 1) if a in self.shared and self.shared[a] != (n, s)]
        return self.exchange(n, bad, lambda a: sorted(self.words.candidates(length=len(a))), True)

    def gone(self, n):
        """Slots of kept level n that take another word: the lists no longer deal its word for its
        picture (a misspelt or misfit answer taken out, one the dictionary test would refuse), or
        it repeats or misleads beside an earlier kept level. Pictures the plan pins stay; so do the
        plan's recurrences."""
        rec, pinned = self.kept[n], {at for at, _ in self.pinned_pictures()}
        return [s for s, (p, a) in enumerate(zip(P.clues(rec), P.answers(rec)), 1)
                if (n, s) not in pinned and (n, s) not in self.recur and
                (a not in self.words.dealt.get(p, ()) or (n, s) in self.misled or (n, s) in self.repeating)]

    def exchange(self, n, bad, cands_of, required):
        rec = self.kept[n]
        words, texts = P.answers(rec), P.chunks(rec)
        before, split = P.best_counts(P.splits(words, texts))
        nsplits = len(P.splits(words, texts))
        for s, a in enumerate(words, 1):
            if s not in bad:
                continue
            slots = split[s - 1]
            cut = [len(texts[i]) for i in slots]
            rng = random.Random(self.seed * 100003 + n)
            cands = cands_of(a)
            rng.shuffle(cands)
            for pic, w in cands:
                new_texts = list(texts)
                for i, t in zip(slots, pieces(w, cut)):
                    new_texts[i] = t
                new_words = words[:s - 1] + [w] + words[s:]
                if any(new_texts.count(t) != texts.count(texts[i]) for i, t in enumerate(new_texts)):
                    continue  # no new equal chunks, none lost
                if any(len(P.spellings(x, new_texts)) != 1 for x in new_words):
                    continue
                got = P.splits(new_words, new_texts)
                if len(got) != nsplits or P.best_counts(got)[0] != before:
                    continue
                if "".join(new_texts) in spelled_orders(new_words):
                    continue
                old_pic = rec["question%02dF" % s]
                rec["question%02dF" % s] = pic
                rec["thecorrectword%02dF" % s] = w
                for k, t in enumerate(new_texts, 1):
                    rec["chletter%02d" % k] = t
                self.words.give(old_pic, a)
                self.words.take(pic, w)
                self.repaired.append((n, s, a, w))
                words, texts = new_words, new_texts
                break
            else:
                if required:
                    raise RuntimeError("level %d: no word of the cut %s to stand for %s" % (n, cut, a))
        return rec

    def pinned_pictures(self):
        for n, f in self.plan["levelFacts"].items():
            for s, pic in f.get("pictures", {}).items():
                yield (int(n), int(s)), pic

    def run(self, numbers, kept=None, fallback=None):
        self.words = Words(self.pool, self.plan["screenPictures"])
        self.keep(kept or {})
        # a level to make whose earlier record stands by holds its words until it is made, so that
        # no level before it takes them; if it cannot be made, that record comes back
        self.held = {n: rec for n, rec in (fallback or {}).items() if n not in self.kept}
        for rec in self.held.values():
            for pic, a in zip(P.clues(rec), P.answers(rec)):
                self.words.take(pic, a)
        # other packs' answers stand only where the plan shares them; a pair the fit review found
        # wanting stays where it is until it is replaced, and goes nowhere else
        self.words.banned |= set(self.shared) | {a for _, _, a, _ in self.plan.get("fitReview", {}).get("replace", [])}
        out = {}
        for n in sorted(self.kept):
            if any(a in self.shared and self.shared[a] != (n, s) for s, a in enumerate(P.answers(self.kept[n]), 1)):
                out[n] = self.repair(n)
        self.levels = {}
        counts_of = {}
        for n in range(1, 355):
            lv = Level(self.plan, n, random.Random(self.seed * 100003 + n))
            # a pinned picture pins its answer's length, and so does an answer kept elsewhere
            for (m, s), pic in self.pinned_pictures():
                if m == n:
                    for p, ans in self.pool:
                        if p == pic:
                            lv.lengths.setdefault(s, len(ans[0]))
            for a, at in self.shared.items():
                if at and at[0] == n:
                    lv.lengths.setdefault(at[1], len(a))
            for e in self.plan["recurrences"]:
                ends = [tuple(x) for x in e["at"]]
                for (m, s), (mo, so) in (ends, ends[::-1]):
                    if m == n and e["share"] == "answer" and mo in self.kept and n not in self.kept:
                        lv.lengths.setdefault(s, len(P.answers(self.kept[mo])[so - 1]))
            self.levels[n] = lv
            if n not in self.kept:
                counts_of[n] = lv.choose_counts()
        self.reserve(counts_of)
        # few words hold one chunk twice: the levels that need such a word go first, and so do the
        # levels holding a recurrence's word, which another level's word may have been chosen for
        twice = lambda n: any(p["answers"][0] == p["answers"][1] for p in self.levels[n].pairs)
        recurs = lambda n: any((n, s) in self.fixed and (n, s) in self.recur for s in range(1, 7))
        todo = [n for n in sorted(numbers, key=lambda n: (not twice(n), not recurs(n), n)) if n not in self.kept]
        # kept levels first, where only a word of one cut will do
        self.mend_kept(out)
        failed = self.make_levels(todo, counts_of, out, 40, "not made")
        # the hardest plans once more, now that the other levels are made
        failed = self.make_levels(failed, counts_of, out, 120, "not made on the last try")
        # the kept levels once more, with the words the made levels left
        self.mend_kept(out)
        self.unmended = sorted({(n, s) for n in self.kept for s in self.gone(n)})
        return out, failed

    def mend_kept(self, out):
        """A kept pair the lists no longer hold (a misspelt or misfit answer taken out), or one that
        repeats or misleads beside an earlier level, gives way to a fresh word of its cut in the
        same tray slots."""
        W = self.words
        self.misled = {tuple(x) for x in P.misleading(self.kept, W.cat)}
        self.repeating = set(P.repeats(self.kept, self.plan))
        # a level fallen back on its earlier record also gives way to the levels made around it
        self.repeating |= {(n, s) for n in self.fell for s, (pic, a) in
                           enumerate(zip(P.clues(self.kept[n]), P.answers(self.kept[n])), 1)
                           if (n, s) not in self.recur and (W.pic_uses[pic] > 1 or W.ans_uses[a] > 1)}
        for n in sorted(self.kept):
            gone = self.gone(n)
            if gone:
                self.exchange(n, gone, lambda a: sorted(W.candidates(length=len(a))), False)
            if json.dumps(self.kept[n]) != self.original[n] or n in self.fell:
                out[n] = self.kept[n]

    def fall_back(self, n, out):
        """Level n could not be made: its earlier record stands again, and each slot of it whose
        picture or answer another level holds outside the plan takes a fresh word of its cut."""
        W, rec = self.words, self.held.pop(n)
        fixed = {s: self.fixed.pop((n, s)) for s in range(1, 7) if (n, s) in self.fixed}
        for pair in fixed.values():
            W.give(*pair)
        for pic, a in zip(P.clues(rec), P.answers(rec)):
            W.take(pic, a)
        self.kept[n] = rec
        self.original[n] = json.dumps(rec)
        # a planned recurrence's word chosen for this level goes in where its cut allows, so that
        # the other end, which may have taken a new word for it, still matches
        for s, (pic, a) in fixed.items():
            if (n, s) in self.recur and len(a) == len(P.answers(rec)[s - 1]) and a != P.answers(rec)[s - 1]:
                self.exchange(n, [s], lambda _, c=(pic, a): [c], False)
        self.fell.add(n)
        for s, (pic, a) in enumerate(zip(P.clues(rec), P.answers(rec)), 1):
            if (n, s) not in self.recur and (W.pic_uses[pic] > 1 or W.ans_uses[a] > 1):
                self.repeating.add((n, s))
        gone = self.gone(n)
        if gone:
            self.exchange(n, gone, lambda a: sorted(W.candidates(length=len(a))), False)
        out[n] = rec
        print("level %d: kept as it was, %d of its slots given fresh words" % (n, len(gone) - len(self.gone(n))),
              file=sys.stderr)

    def make_levels(self, numbers, counts_of, out, attempts, why):
        """Makes each level into out; returns the numbers it could not make and that have no
        earlier record to fall back on."""
        failed = []
        for n in numbers:
            held = self.held.get(n)
            for pic, a in zip(P.clues(held), P.answers(held)) if held else ():
                self.words.give(pic, a)
            # a level with an earlier record to fall back on tries longer: falling back keeps
            # whatever it repeats, and its slots rarely find a fresh word of their exact cut
            rec = self.make_level(n, counts_of[n], attempts if not held else max(attempts, 400))
            if rec is None and held:
                # the words left only shrink: mend the earlier record now, while they last
                self.fall_back(n, out)
                continue
            if rec is None:
                failed.append(n)
                print("level %d: %s" % (n, why), file=sys.stderr)
            else:
                self.held.pop(n, None)
                out[n] = rec
                self.count_lengths(n, rec)
        return failed

    def make_level(self, n, counts, attempts=40):
        for attempt in range(attempts):
            rec = self.make(self.levels[n], counts, attempt)
            if rec:
                return rec
        return None

    def choose_words(self, lv, counts):
        W = self.words
        words_left = W.count_by_length()
        lens = pick_lengths(lv, counts, words_left, self.need(lv.n))
        chosen = [None] * 6
        taken_here = []
        for s in range(1, 7):
            if (lv.n, s) in self.fixed:
                chosen[s - 1] = self.fixed[(lv.n, s)]
        # equal pairs over two answers: the second word shares a chunk-length piece with the first
        def pick(s, L, pred=None):
            dia = bool(lv.dia and lv.dia["answer"] == s)
            cands = list(W.candidates(length=L, dialytika=dia))
            if dia:
                d = lv.dia
                cands = [c for c in cands if c[1].find(P.DIALYTIKA) == d["letter"] - 1 and c[1].count(P.DIALYTIKA) == 1]
            if pred:
                cands = [c for c in cands if pred(c[1])]
            if not cands:
                return None
            # any free word of the length, so a level mixes the lists' themes
            c = lv.rng.choice(cands)
            W.take(*c)
            taken_here.append(c)
            return c

        def release():
            for p, a in taken_here:
                W.give(p, a)

        for p in lv.pairs:
            a, b = p["answers"]
            m = p["letters"]
            if a == b:
                s = a
                if chosen[s - 1] is None:
                    k = counts[s - 1]
                    a1, a2 = p["chunks"][0] - 1, p["chunks"][1] - 1
                    # equal chunks in one row or column may not follow each other where rule A holds
                    apart = lv.range["tray"] == "rules" and not lv.f.get("ruleA") and \
                        (P.row(a1) == P.row(a2) or P.col(a1) == P.col(a2))

                    def twice(w, k=k, m=m, s=s, apart=apart):
                        for c in cut_options(lv, s, w, k):
                            ps = pieces(w, c)
                            at = [i for i, x in enumerate(ps) if len(x) == m and ps.count(x) == 2]
                            if len(at) == 2 and not (apart and at[1] == at[0] + 1):
                                return True
                        return False
                    lo, hi = lv.length_range(k)
                    L = lv.lengths.get(s)
                    got = None
                    for LL in ([L] if L else list(range(lo, hi + 1))):
                        got = pick(s, LL, twice)
                        if got:
                            break
                    if not got:
                        release()
                        return None
                    chosen[s - 1] = got
                continue
            for s in (a, b):
                if chosen[s - 1] is None:
                    other = chosen[(b if s == a else a) - 1]
                    k = counts[s - 1]
                    so = b if s == a else a
                    def share(w, other=other, k=k, s=s, so=so, m=m):
                        if other is None:
                            return True
                        mine = {x for c in cut_options(lv, s, w, k) for x in pieces(w, c) if len(x) == m}
                        theirs = {x for c in cut_options(lv, so, other[1], counts[so - 1]) for x in pieces(other[1], c) if len(x) == m}
                        return bool(mine & theirs)
                    L = lv.lengths.get(s) or lens[s - 1]
                    got = pick(s, L, share)
                    if not got:
                        lo, hi = lv.length_range(k)
                        for LL in range(lo, hi + 1):
                            if lv.lengths.get(s) and LL != lv.lengths[s]:
                                continue
                            got = pick(s, LL, share)
                            if got:
                                break
                    if not got:
                        release()
                        return None
                    chosen[s - 1] = got
        for s in range(1, 7):
            if chosen[s - 1] is None:
                k = counts[s - 1]

                # a word whose every cut holds one chunk twice (ΜΑ-ΜΑ) makes a pair the plan has not
                # put here, and no tray can take it
                def plain(w, s=s, k=k):
                    return any(len(set(pieces(w, c))) == k for c in cut_options(lv, s, w, k))
                got = pick(s, lens[s - 1], plain)
                if not got:
                    lo, hi = lv.length_range(k)
                    if s in lv.lengths:
                        lo = hi = lv.lengths[s]
                    for LL in sorted(range(lo, hi + 1), key=lambda x: abs(x - lens[s - 1])):
                        got = pick(s, LL, plain)
                        if got:
                            break
                if not got:
                    release()
                    return None
                chosen[s - 1] = got
        total = sum(len(a) for _, a in chosen)
        if not (lv.bounds[0] <= total <= lv.bounds[1]) or (lv.f.get("letters") and total != lv.f["letters"]):
            release()
            return None
        if lv.f.get("shortAnswers") is not None:
            if sum(1 for _, a in chosen if len(a) <= 5) != lv.f["shortAnswers"]:
                release()
                return None
        return chosen, release

    def make(self, lv, counts, attempt):
        try:
            got = self.choose_words(lv, counts)
        except RuntimeError as e:
            print(e, file=sys.stderr)
            got = None
        if got is None:
            return None
        chosen, release = got
        words = [a for _, a in chosen]
        forbidden = {}
        for s in range(1, 7):
            e = self.recur.get((lv.n, s))
            if e and e.get("otherCut"):
                for m, t in [tuple(a) for a in e["at"]]:
                    if (m, t) != (lv.n, s) and (m, t) in self.cut_of:
                        forbidden[s] = tuple(self.cut_of[(m, t)])
        for _ in range(6):
            cuts = find_cuts(lv, words, counts, forbidden)
            if cuts is None:
                break
            ps = [(j, i, x) for j in range(6) for i, x in enumerate(pieces(words[j], cuts[j]))]
            tray = Layout(lv, ps, counts).run()
            if tray is None:
                continue
            for s in range(1, 7):
                self.cut_of[(lv.n, s)] = cuts[s - 1]
            return record([p for p, _ in chosen], words, [ps[q][2] for q in tray])
        # give back the free words; the reserved ones stay taken for the next try
        release()
        return None


def parse_levels(text):
    out = []
    for part in text.split(","):
        a, _, b = part.partition("-")
        out += list(range(int(a), int(b or a) + 1))
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--seed", type=int, default=6)
    ap.add_argument("--out", default=P.PACK)
    ap.add_argument("--levels", default="1-354")
    ap.add_argument("--words", default=WORDLISTS,
                    help="word lists to read (e.g. a copy of the committed ones while their authors edit them)")
    ap.add_argument("--keep", action="store_true", help="keep the records already in --out, make only the missing ones")
    ap.add_argument("--fallback", help="earlier records of the levels to make (a folder): a level that cannot be "
                                       "made keeps its earlier record, mended where fresh words allow")
    ap.add_argument("--remake", action="store_true",
                    help="with --keep: make again each level from 100 on that repeats or misleads beside an earlier "
                         "one or holds a pair the fit review found wanting, its record standing by to fall back on; "
                         "the levels before 100 mend slot by slot")
    args = ap.parse_args()
    plan = P.load_plan()
    pool = spelled_right(load_words(args.words))
    gen = Generator(plan, pool, args.seed)
    kept = {}
    if args.keep:
        for n in range(plan["first"], plan["last"] + 1):
            if os.path.exists(P.record_path(n, args.out)):
                kept[n] = P.load_record(n, args.out)
    fallback = {}
    if args.remake:
        wanting = set(P.repeats(kept, plan)) | {tuple(x) for x in P.misleading(kept, P.catalogue())}
        wanting |= {(n, s) for n, s, _, _ in plan.get("fitReview", {}).get("replace", [])}
        for n in sorted({n for n, _ in wanting if n >= 100 and n in kept}):
            fallback[n] = kept.pop(n)
    if args.fallback:
        for n in range(plan["first"], plan["last"] + 1):
            if n not in kept and os.path.exists(P.record_path(n, args.fallback)):
                fallback[n] = P.load_record(n, args.fallback)
    made, failed = gen.run(parse_levels(args.levels), kept, fallback)
    for n, s, a, w in gen.repaired:
        print("level %d slot %d: %s exchanged for %s" % (n, s, a, w))
    for n, s in gen.unmended:
        print("level %d slot %d: no fresh word of its cut to take its place" % (n, s), file=sys.stderr)
    os.makedirs(args.out, exist_ok=True)
    for n, rec in made.items():
        with open(os.path.join(args.out, "level%d.json" % n), "w", encoding="utf-8") as f:
            json.dump(rec, f, ensure_ascii=False, indent=1)
            f.write("\n")
    if 1 in made:
        t = plan["template"]
        pic = made[t["picture"]["level"]]["question%02dF" % t["picture"]["slot"]]
        with open(os.path.join(args.out, "level%d.json" % t["level"]), "w", encoding="utf-8") as f:
            json.dump(record([pic] * 6, [""] * 6, [""] * 16), f, ensure_ascii=False, indent=1)
            f.write("\n")
    print("%d levels kept, %d written, %d not made%s; %d pictures in the word lists" %
          (len(kept), len(made), len(failed), (": " + " ".join(map(str, failed))) if failed else "", len(pool)))
    return 0 if not failed else 1


if __name__ == "__main__":
    sys.exit(main())
