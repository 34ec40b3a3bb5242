#!/usr/bin/env python3
"""Checks the committed picture pack (levels/level*.json) against content/level-plan.json: every
fact the plan pins holds in the records, and the pack-wide rules on pictures and answers."""
import csv
import glob
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "picturepack"))
import packlib as P  # noqa: E402

FIELDS = (["question%02dF" % k for k in range(1, 7)] + ["thecorrectword%02dF" % k for k in range(1, 7)] +
          ["lettersword%02dF" % k for k in range(1, 7)] + ["chletter%02d" % k for k in range(1, 17)] +
          ["chletter%02dActive" % k for k in range(1, 17)] + ["answersposition"])

problems = []


def fail(n, what):
    problems.append("level %s: %s" % (n, what))


def check_form(n, rec, f):
    if list(rec) != FIELDS:
        fail(n, "fields are not the 51 regular fields in order")
        return False
    dia = f.get("dialytika")
    for k, (pic, ans) in enumerate(zip(P.clues(rec), P.answers(rec)), 1):
        if not P.PICTURE.match(pic):
            fail(n, "slot %d: picture path %r" % (k, pic))
        if rec["lettersword%02dF" % k] != str(len(ans)):
            fail(n, "slot %d: letter count %r for %s" % (k, rec["lettersword%02dF" % k], ans))
        allowed = P.GREEK | ({P.DIALYTIKA} if dia and dia["answer"] == k else set())
        if not (4 <= len(ans) <= 12) or any(c not in allowed for c in ans):
            fail(n, "slot %d: answer %r" % (k, ans))
    for k in range(1, 17):
        t = rec["chletter%02d" % k]
        if not (2 <= len(t) <= 4) or rec["chletter%02dActive" % k] != 1 or type(rec["chletter%02dActive" % k]) is not int:
            fail(n, "chunk %d: %r" % (k, t))
    if rec["answersposition"] != 1:
        fail(n, "answersposition")
    if len(set(P.clues(rec))) != 6 or len(set(P.answers(rec))) != 6:
        fail(n, "a picture or an answer stands twice")
    return True


def check_split(n, rec, f, rng, plan):
    words, texts = P.answers(rec), P.chunks(rec)
    best = P.answer_chunks(rec)
    if best is None:
        fail(n, "the chunks do not split the answers")
        return
    counts, split = best
    for w in words:
        if len(P.spellings(w, texts)) != 1:
            fail(n, "%s can be built in more than one way" % w)
    if any(texts.count(t) > 2 for t in texts):
        fail(n, "a chunk text stands three times")
    sizes = [len(w) for w in split]
    want = plan["defaults"]["withFourChunk"] if f.get("fourChunk") else plan["defaults"]["chunksPerAnswer"]
    if sorted(sizes) != sorted(want) or (f.get("fourChunk") and sizes[f["fourChunk"] - 1] != 4):
        fail(n, "chunks per answer %s" % sizes)
    cut_of = [[len(texts[i]) for i in w] for w in split]
    for s, c in f.get("cuts", {}).items():
        if cut_of[int(s) - 1] != c:
            fail(n, "slot %s cut %s, not %s" % (s, cut_of[int(s) - 1], c))
    # lengths: pinned ones exact, no unpinned answer of ten letters or more
    pinned = {int(s): v for s, v in f.get("lengths", {}).items()}
    for k, w in enumerate(words, 1):
        if k in pinned and len(w) != pinned[k]:
            fail(n, "slot %d has %d letters, not %d" % (k, len(w), pinned[k]))
        if k not in pinned and len(w) >= 10:
            fail(n, "slot %d has %d letters where none is planned" % (k, len(w)))
    total = sum(len(w) for w in words)
    lo, hi = rng["letters"]
    for r in plan["rangeLengths"]:
        if P.in_spans(n, r["levels"]):
            lo, hi = r["letters"]
    if not lo <= total <= hi or ("letters" in f and total != f["letters"]):
        fail(n, "%d letters" % total)
    n4 = sum(1 for t in texts if len(t) == 4)
    if "fourLetterChunks" in f and n4 != f["fourLetterChunks"]:
        fail(n, "%d four-letter chunks, not %d" % (n4, f["fourLetterChunks"]))
    if "shortAnswers" in f and sum(1 for w in words if len(w) <= 5) != f["shortAnswers"]:
        fail(n, "answers of 4 or 5 letters: not %d" % f["shortAnswers"])
    # equal pairs: exactly the planned ones, in their slots, serving their answers
    dups = sorted(sorted(i + 1 for i, t in enumerate(texts) if t == x) for x in set(texts) if texts.count(x) == 2)
    pairs = f.get("equalPairs", [])
    if dups != sorted(sorted(p["chunks"]) for p in pairs):
        fail(n, "equal chunks in slots %s" % dups)
    owner = {s: j + 1 for j, w in enumerate(split) for s in w}
    for p in pairs:
        a, b = p["chunks"]
        if sorted([owner[a - 1], owner[b - 1]]) != sorted(p["answers"]) or len(texts[a - 1]) != p["letters"]:
            fail(n, "equal pair %s does not serve answers %s" % (p["chunks"], p["answers"]))
    # dialytika
    d = f.get("dialytika")
    for k, w in enumerate(words, 1):
        if P.DIALYTIKA in w and not (d and d["answer"] == k):
            fail(n, "slot %d holds the dialytika letter" % k)
    if d:
        w = words[d["answer"] - 1]
        t = texts[d["chunk"] - 1]
        if w.find(P.DIALYTIKA) != d["letter"] - 1 or w.count(P.DIALYTIKA) != 1 or len(t) != d["chunkLetters"] \
                or t.find(P.DIALYTIKA) != d["chunkLetter"] - 1 or owner[d["chunk"] - 1] != d["answer"]:
            fail(n, "dialytika not as planned in %s / chunk %r" % (w, t))
    # tray
    if rng["tray"] == "spread":
        if counts["twoAligned"] or counts["crowded"] or counts["followingAdjacent"] != f.get("followingAdjacent", 0):
            fail(n, "tray spread: %s" % counts)
        if "".join(texts) in {"".join(p) for p in __import__("itertools").permutations(words)}:
            fail(n, "the tray spells the answers in order")
    else:
        if counts["ruleA"] != f.get("ruleA", 0) or counts["ruleB"] != f.get("ruleB", 0):
            fail(n, "rule A broken %d times, rule B %d (planned %d, %d)" % (
                counts["ruleA"], counts["ruleB"], f.get("ruleA", 0), f.get("ruleB", 0)))
        got = sorted([a + 1, b + 1] for _, a, b in counts["consecutive"])
        if got != sorted(c["slots"] for c in f.get("consecutive", [])):
            fail(n, "following chunks in consecutive slots %s" % got)
        for c in f.get("consecutive", []):
            if c.get("answer") and owner[c["slots"][0] - 1] != c["answer"]:
                fail(n, "consecutive slots %s are not answer %d's" % (c["slots"], c["answer"]))
            if c.get("wholeAnswer") and len(split[c["answer"] - 1]) != 2:
                fail(n, "answer %d is not two chunks" % c["answer"])
    for b in f.get("breaks", []):
        s1, s2 = b["slots"][0] - 1, b["slots"][1] - 1
        ok = False
        for j, w in enumerate(split):
            if s1 in w and s2 in w and b.get("answer", j + 1) == j + 1:
                follow = w.index(s2) == w.index(s1) + 1
                if b.get("following", follow) == follow:
                    brokeA = P.row(s1) == P.row(s2) or P.col(s1) == P.col(s2)
                    ok = ("A" not in b["rule"] or brokeA) and ("B" not in b["rule"] or P.adjacent(s1, s2))
        if not ok:
            fail(n, "break %s not found" % b)
    return split


def main():
    plan = P.load_plan()
    levels = {}
    missing = []
    for n in range(plan["first"], plan["last"] + 1):
        if os.path.exists(P.record_path(n)):
            levels[n] = P.load_record(n)
        else:
            missing.append(n)
    cuts = {}
    for n, rec in levels.items():
        f = P.facts(plan, n)
        if not check_form(n, rec, f):
            continue
        split = check_split(n, rec, f, P.range_of(plan, n), plan)
        if split:
            texts = P.chunks(rec)
            for k, w in enumerate(split, 1):
                cuts[(n, k)] = tuple(len(texts[i]) for i in w)
        for s, pic in f.get("pictures", {}).items():
            if P.clues(rec)[int(s) - 1] != pic:
                fail(n, "slot %s is not %s" % (s, pic))
    # every clue picture is one the asset build renders from the catalogue
    drawn = set()
    for path in glob.glob(os.path.join(P.ROOT, "content", "pictures", "*.tsv")):
        with open(path, encoding="utf-8") as f:
            for row in csv.DictReader(f, delimiter="\t"):
                if (row.get("dir") or "images").strip() == "images" and row.get("name"):
                    drawn.add("images/%s.png" % row["name"].strip())
    for n, rec in levels.items():
        for k, pic in enumerate(P.clues(rec), 1):
            if pic not in drawn:
                fail(n, "slot %d: %s is in no picture list" % (k, pic))
    # pictures and answers across the pack: each once, except where the plan makes them recur
    pinned_pics = {(int(n), int(s)): p for n, f in plan["levelFacts"].items() for s, p in f.get("pictures", {}).items()}
    where_pic, where_ans, pairs = {}, {}, set()
    for n, rec in levels.items():
        for k, (pic, ans) in enumerate(zip(P.clues(rec), P.answers(rec)), 1):
            where_pic.setdefault(pic, []).append((n, k))
            where_ans.setdefault(ans, []).append((n, k))
            if (pic, ans) in pairs:
                fail(n, "picture %s with answer %s stands in two levels" % (pic, ans))
            pairs.add((pic, ans))
            if pic in plan["screenPictures"] and pinned_pics.get((n, k)) != pic:
                fail(n, "slot %d shows the screen picture %s" % (k, pic))
    planned = {"picture": set(), "answer": set()}
    for e in plan["recurrences"]:
        a, b = [tuple(x) for x in e["at"]]
        planned[e["share"]].add(frozenset((a, b)))
        if a[0] in levels and b[0] in levels:
            ra, rb = levels[a[0]], levels[b[0]]
            pa, pb = P.clues(ra)[a[1] - 1], P.clues(rb)[b[1] - 1]
            wa, wb = P.answers(ra)[a[1] - 1], P.answers(rb)[b[1] - 1]
            same = (pa == pb and wa != wb) if e["share"] == "picture" else (wa == wb and pa != pb)
            if not same:
                fail(a[0], "slot %d and level %d slot %d do not share the %s only" % (a[1], b[0], b[1], e["share"]))
            if e.get("otherCut") and cuts.get(a) == cuts.get(b):
                fail(a[0], "slot %d is cut as in level %d" % (a[1], b[0]))
    # beyond the plan's recurrences no picture and no answer stands in two levels
    for share, where in (("picture", where_pic), ("answer", where_ans)):
        for x, at in where.items():
            if len(at) > 1 and (len(at) != 2 or frozenset(at) not in planned[share]):
                fail(max(at)[0], "%s %s stands at %s" % (share, x, at))
    # nor does a level mislead a player who remembers an earlier one: a picture under a synonym of
    # its other answer, one answer under two drawings of one object, or two drawings of one object
    # under synonyms
    # (the plan names the planned recurrences that mislead because the lists hold no other word)
    allowed = {tuple(x) for x in plan.get("misleadingRecurrences", {}).get("at", [])}
    got = {tuple(x) for x in P.misleading(levels, P.catalogue())}
    for n, s in sorted(got - allowed):
        fail(n, "slot %d repeats an earlier level misleadingly" % s)
    for n, s in sorted(allowed - got):
        fail(n, "slot %d is named as a planned recurrence that misleads, but it does not" % s)
    for n, s in sorted(allowed - {tuple(a) for e in plan["recurrences"] for a in e["at"]}):
        fail(n, "slot %d is named as a planned recurrence, but is none" % s)
    # the pairs the fit review found wanting are still where it found them, until they are replaced
    for n, k, ans, _ in plan.get("fitReview", {}).get("replace", []):
        if n in levels and P.answers(levels[n])[k - 1] != ans:
            fail(n, "slot %d no longer holds %s: take it off the fit review's list" % (k, ans))
    # the answers of other packs' records: the one shared answer in its slot, the others nowhere
    shared, named = P.elsewhere(plan)
    for e, theirs in named:
        if theirs != e["answer"]:
            problems.append("%s is %s, not %s as the plan says" % (e["also"], theirs, e["answer"]))
    for a, at in shared.items():
        want = [at] if at and at[0] in levels else []
        if sorted(where_ans.get(a, [])) != want:
            problems.append("answer %s of another pack stands at %s, not %s" % (a, where_ans.get(a, []), want))
    # the template
    t = plan["template"]
    path = P.record_path(t["level"])
    if not os.path.exists(path):
        problems.append("template level %d is missing" % t["level"])
    else:
        rec = P.load_record(t["level"])
        src = levels.get(t["picture"]["level"])
        pic = P.clues(src)[t["picture"]["slot"] - 1] if src else None
        if list(rec) != FIELDS or set(P.clues(rec)) != {pic} or \
                any(rec[k] != "" for k in FIELDS[6:34]) or any(rec[k] != 1 for k in FIELDS[34:]):
            problems.append("template level %d is not the empty template of %s" % (t["level"], pic))
    if missing:
        problems.append("%d levels have no record: %s" % (len(missing), " ".join(map(str, missing))))
    for p in problems:
        print(p)
    print("%d records checked against the plan, %d problems" % (len(levels), len(problems)))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
