"""Shared by the picture pack generator, its profile report and its plan test: the plan, the
records, and how a record's answers are built from its chunks and laid out in the tray."""
import json
import os
import re

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PLAN = os.path.join(ROOT, "content", "level-plan.json")
PACK = os.environ.get("QUORVIK_PICTURE_PACK", os.path.join(ROOT, "levels"))
GREEK = set(chr(c) for c in range(0x0391, 0x03AA) if c != 0x03A2)
DIALYTIKA = "\u03AA"
PICTURE = re.compile(r"^images/(?=[a-z0-9]{2,12}\.png$)[a-z]+[0-9]{0,2}\.png$")


def load_plan(path=PLAN):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def in_spans(n, spans):
    return any(a <= n <= b for a, b in spans)


def range_of(plan, n):
    for r in plan["ranges"]:
        if in_spans(n, r["levels"]):
            return r
    raise KeyError(n)


def facts(plan, n):
    return plan["levelFacts"].get(str(n), {})


def record_path(n, pack=PACK):
    return os.path.join(pack, "level%d.json" % n)


def load_record(n, pack=PACK):
    with open(record_path(n, pack), encoding="utf-8") as f:
        return json.load(f)


def answers(rec):
    return [rec["thecorrectword%02dF" % k] for k in range(1, 7)]


def clues(rec):
    return [rec["question%02dF" % k] for k in range(1, 7)]


def chunks(rec):
    return [rec["chletter%02d" % k] for k in range(1, 17)]


def ways(word, texts, used=frozenset(), limit=64):
    """Every sequence of distinct chunk indices, not in `used`, whose texts join to `word`."""
    out = []

    def rec(rest, path):
        if len(out) >= limit:
            return
        if not rest:
            out.append(tuple(path))
            return
        for i, t in enumerate(texts):
            if i not in used and i not in path and t and rest.startswith(t):
                path.append(i)
                rec(rest[len(t):], path)
                path.pop()

    rec(word, [])
    return out


def splits(words, texts, limit=64):
    """Every exact split: one way per answer, disjoint, using every chunk."""
    out = []

    def rec(j, used, acc):
        if len(out) >= limit:
            return
        if j == len(words):
            if len(used) == len(texts):
                out.append(list(acc))
            return
        for w in ways(words[j], texts, used):
            acc.append(w)
            rec(j + 1, used | set(w), acc)
            acc.pop()

    rec(0, frozenset(), [])
    return out


def spellings(word, texts):
    return {tuple(texts[i] for i in w) for w in ways(word, texts)}


def row(s):
    return s // 4


def col(s):
    return s % 4


def adjacent(a, b):
    return (row(a) == row(b) and abs(col(a) - col(b)) == 1) or (col(a) == col(b) and abs(row(a) - row(b)) == 1)


def tray_counts(split):
    """Counts of one split (lists of 0-based slots, in answer order)."""
    c = {"ruleA": 0, "ruleB": 0, "twoAligned": 0, "crowded": 0, "followingAdjacent": 0, "consecutive": []}
    for j, w in enumerate(split):
        for i in range(len(w) - 1):
            a, b = w[i], w[i + 1]
            if row(a) == row(b) or col(a) == col(b):
                c["ruleA"] += 1
            if adjacent(a, b):
                c["followingAdjacent"] += 1
            if b == a + 1:
                c["consecutive"].append((j, a, b))
        for x in range(len(w)):
            for y in range(x + 1, len(w)):
                if adjacent(w[x], w[y]):
                    c["ruleB"] += 1
        if len(w) == 2 and (row(w[0]) == row(w[1]) or col(w[0]) == col(w[1])):
            c["twoAligned"] += 1
        for line in (row, col):
            seen = {}
            for s in w:
                seen[line(s)] = seen.get(line(s), 0) + 1
            c["crowded"] += sum(1 for v in seen.values() if v > 2)
    return c


def best_counts(all_splits):
    def key(c):
        return (c["ruleA"], c["ruleB"], c["twoAligned"], c["crowded"], c["followingAdjacent"], len(c["consecutive"]))
    best = None
    for s in all_splits:
        c = tray_counts(s)
        if best is None or key(c) < key(best[0]):
            best = (c, s)
    return best


def answer_chunks(rec):
    """The record's split that keeps the tray rules best, with its counts."""
    words, texts = answers(rec), chunks(rec)
    return best_counts(splits(words, texts))


def elsewhere(plan):
    """Answers of other packs' records that the plan names, as {answer: (level, slot)} for the one
    answer each shares with the pack and {answer: None} for the record's others, which the pack
    must not hold; plus (entry, the record's answer) for each entry, to check the plan's word."""
    where, named = {}, []
    for e in plan.get("elsewhere", []):
        path, _, k = e["also"].partition(" answer ")
        with open(os.path.join(ROOT, path), encoding="utf-8") as f:
            rec = json.load(f)
        theirs = [v for key, v in sorted(rec.items()) if re.match(r"^thecorrectword\d\dF$", key) and v]
        named.append((e, rec.get("thecorrectword%02dF" % int(k))))
        for a in theirs:
            where.setdefault(a, None)
        where[e["answer"]] = tuple(e["at"])
    return where, named


def catalogue(pattern=os.path.join(ROOT, "content", "pictures", "*.tsv")):
    """{picture path: (answers, icon, glosses)} of every clue picture the lists catalogue."""
    import csv
    import glob
    out = {}
    for path in sorted(glob.glob(pattern)):
        with open(path, encoding="utf-8") as f:
            for row in csv.DictReader(f, delimiter="\t"):
                name = (row.get("name") or "").strip()
                if name and (row.get("dir") or "images").strip() == "images":
                    answers = [a.strip() for a in (row.get("answer") or "").split("|") if a.strip()]
                    glosses = [g.strip().lower() for g in (row.get("gloss") or "").split("|")]
                    out.setdefault("images/%s.png" % name, (answers, (row.get("icon") or "").strip(), glosses))
    return out


def drawn(cat, pic):
    """What a picture draws, as keys two drawings of one object share: its name without a number
    (knife, knife02) and its icon's name (one icon in two sets)."""
    return {("name", re.sub(r"[0-9]+\.png$", ".png", pic)), ("icon", cat.get(pic, ([], pic))[1] or pic)}


def same_object(cat, pic1, pic2, answer):
    """Whether two pictures under one answer are drawings of one object: names that differ only
    by a number, one icon name in two sets, or an answer both name first."""
    a1, a2 = cat.get(pic1, ([],))[0], cat.get(pic2, ([],))[0]
    return bool(drawn(cat, pic1) & drawn(cat, pic2)) or (a1[:1] == [answer] and a2[:1] == [answer])


def gloss(cat, pic, a):
    answers, _, glosses = cat.get(pic, ([], "", []))
    return dict(zip(answers, glosses)).get(a, a)


def synonyms(cat, pic, a, b, pic_b=None):
    """Whether answer a of picture pic and answer b of pic_b (the same picture unless given) name
    the same thing: one English gloss, a small or little one (a diminutive), or one stem (ΜΩΡΟ,
    ΜΩΡΑΚΙ)."""
    ga, gb = gloss(cat, pic, a), gloss(cat, pic_b or pic, b)
    small = ("little", "small", "baby", "tiny")
    return ga == gb or a[:4] == b[:4] or any(w in g.split() for g in (ga, gb) for w in small)


def repeats(levels, plan):
    """{(level, slot): [(earlier level, slot), ...]}: slots whose picture or answer stands in an
    earlier level outside the plan's recurrences."""
    planned = {frozenset(tuple(x) for x in e["at"]) for e in plan["recurrences"]}
    seen, out = {}, {}
    for n in sorted(levels):
        rec = levels[n]
        for s, (pic, a) in enumerate(zip(clues(rec), answers(rec)), 1):
            for key in (("p", pic), ("a", a)):
                for at in seen.get(key, []):
                    if frozenset((at, (n, s))) not in planned and at[0] != n and at not in out.get((n, s), []):
                        out.setdefault((n, s), []).append(at)
            for key in (("p", pic), ("a", a)):
                seen.setdefault(key, []).append((n, s))
    return out


def misleading(levels, cat):
    """[[level, slot], ...] of slots that a player who remembers an earlier level answers wrongly:
    the picture under a synonym of its earlier answer, the answer under another drawing of the
    same object, or another drawing of one object under a synonym (the colour ant as ΜΥΡΜΗΓΚΑΚΙ,
    the silhouette as ΜΥΡΜΗΓΚΙ)."""
    seen, out = {}, []
    for n in sorted(levels):
        rec = levels[n]
        mine = list(zip(clues(rec), answers(rec)))
        for s, (pic, a) in enumerate(mine, 1):
            earlier = {at for key in drawn(cat, pic) | {("answer", a)} for at in seen.get(key, [])}
            for m, t in sorted(earlier):
                p2, a2 = clues(levels[m])[t - 1], answers(levels[m])[t - 1]
                if (a2 == a and pic != p2 and same_object(cat, pic, p2, a)) or \
                        (a2 != a and same_object(cat, pic, p2, None) and synonyms(cat, pic, a, a2, p2)):
                    out.append([n, s])
                    break
        for pic, a in mine:
            for key in drawn(cat, pic) | {("answer", a)}:
                seen.setdefault(key, []).append((n, mine.index((pic, a)) + 1))
    return out
