#!/usr/bin/env python3
"""The car pack, the cinema pack and the letter-tile record against content/plan-other-packs.json.

Reads only the committed records, the plan and the picture catalogue, never the generator, so a
hand edit that breaks a fact fails here. Exit status 1 with one line per broken fact.
"""
import csv
import glob
import json
import os
import re
import sys
from collections import Counter

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PLAN = json.load(open(os.path.join(ROOT, "content", "plan-other-packs.json"), encoding="utf-8"))
LATIN = re.compile(r"^[A-Z]+$")
GREEK = set(chr(c) for c in range(0x391, 0x3AA) if c != 0x3A2)
FAILS = []


def fail(where, msg):
    FAILS.append(f"{where}: {msg}")


def load(folder, name):
    path = os.path.join(ROOT, folder, name)
    if not os.path.exists(path):
        fail(f"{folder}/{name}", "record is missing")
        return None
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def regular_fields(clues=6, chunks=16, title=False):
    f = [f"question{k:02d}F" for k in range(1, clues + 1)]
    f += [f"thecorrectword{k:02d}F" for k in range(1, clues + 1)]
    f += [f"lettersword{k:02d}F" for k in range(1, clues + 1)]
    f += [f"chletter{k:02d}" for k in range(1, chunks + 1)]
    f += [f"chletter{k:02d}Active" for k in range(1, chunks + 1)]
    f += ["answersposition"] + (["dialetype"] if title else [])
    return f


def letter_tile_fields():
    f = [f"question{k:02d}F" for k in range(1, 4)] + [f"letbox{k:02d}letters{k:02d}" for k in range(1, 4)]
    f += [f"thecorrectword{k:02d}F" for k in range(1, 4)]
    f += [f"chletter{k:02d}" for k in range(1, 21)] + [f"chletter{k:02d}Active" for k in range(1, 21)]
    f += ["answersposition"] + [f"fact{g:02d}{l}" for g in range(1, 4) for l in range(1, 4)]
    return f


def answers(rec, n):
    return [rec[f"thecorrectword{k:02d}F"] for k in range(1, n + 1)]


def chunks(rec, n):
    return [rec[f"chletter{k:02d}"] for k in range(1, n + 1)]


def ways(word, texts, used=frozenset()):
    out = []

    def rec(rest, used, path):
        if not rest:
            out.append(path)
            return
        for i, t in enumerate(texts):
            if i not in used and rest.startswith(t):
                rec(rest[len(t):], used | {i}, path + [i])

    rec(word, used, [])
    return out


def splits(words, texts):
    """Every exact split: one way per answer, disjoint, together using every chunk (0-based)."""
    out = []

    def rec(j, used, acc):
        if j == len(words):
            if len(used) == len(texts):
                out.append(acc)
            return
        for w in ways(words[j], texts, used):
            rec(j + 1, used | set(w), acc + [w])

    rec(0, frozenset(), [])
    return out


def rc(slot):  # 1-based tray slot of a 4 by 4 tray
    return (slot - 1) // 4, (slot - 1) % 4


def tray_facts(split):
    """Rule A breaks as (clue, a, b), the number of rule B breaks, following pairs in consecutive
    slots as (clue, a, b) and the answers whose chunks all stand in consecutive slots in order."""
    breaks, rule_b, consecutive, whole = set(), 0, set(), []
    for c, way in enumerate(split, 1):
        at = [i + 1 for i in way]
        for a, b in zip(at, at[1:]):
            (ra, ca), (rb, cb) = rc(a), rc(b)
            if ra == rb or ca == cb:
                breaks.add((c, a, b))
            if b == a + 1:
                consecutive.add((c, a, b))
        for i in range(len(at)):
            for j in range(i + 1, len(at)):
                (ra, ca), (rb, cb) = rc(at[i]), rc(at[j])
                rule_b += abs(ra - rb) + abs(ca - cb) == 1
        if all(b == a + 1 for a, b in zip(at, at[1:])):
            whole.append(c)
    return breaks, rule_b, consecutive, whole


def other_answers(exclude_folder):
    """Answers of every other pack's records, with where they stand."""
    seen = {}
    for path in glob.glob(os.path.join(ROOT, "levels*", "*.json")):
        folder = os.path.basename(os.path.dirname(path))
        if folder == exclude_folder:
            continue
        with open(path, encoding="utf-8") as f:
            rec = json.load(f)
        for k in range(1, 8):
            a = rec.get(f"thecorrectword{k:02d}F")
            if a:
                seen.setdefault(a, f"{folder}/{os.path.basename(path)}")
    return seen


def check_flags(where, rec, n, active=None):
    for k in range(1, n + 1):
        want = 1 if active is None or k <= active else 0
        v = rec.get(f"chletter{k:02d}Active")
        if type(v) is not int or v != want:
            fail(where, f"chletter{k:02d}Active is {v!r}, not {want}")
    if type(rec.get("answersposition")) is not int or rec["answersposition"] != 1:
        fail(where, "answersposition is not the number 1")


def check_regular_values(where, rec, clues, nchunks):
    if list(rec) != regular_fields(clues, nchunks, clues == 7):
        fail(where, "fields differ from the form or stand out of order")
        return False
    for a in answers(rec, clues):
        if not LATIN.match(a):
            fail(where, f"answer {a!r} is not Latin capitals A-Z")
    for k, a in enumerate(answers(rec, clues), 1):
        if rec[f"lettersword{k:02d}F"] != str(len(a)):
            fail(where, f"letter count of answer {k} is {rec[f'lettersword{k:02d}F']!r}")
    for t in chunks(rec, nchunks):
        if not LATIN.match(t) or not 2 <= len(t) <= 4:
            fail(where, f"chunk {t!r} is not 2 to 4 Latin capitals")
    check_flags(where, rec, nchunks)
    return True


def equal_pairs(texts):
    c = Counter(texts)
    return [sorted(i + 1 for i, t in enumerate(texts) if t == text) for text, n in c.items() if n > 1]


# --- car pack ------------------------------------------------------------------------------------

def check_cars():
    plan = PLAN["cars"]
    catalogue = {}
    with open(os.path.join(ROOT, "content", "pictures", "cars.tsv"), encoding="utf-8") as f:
        for row in csv.DictReader(f, delimiter="\t"):
            catalogue[row["name"]] = row
    screen = set()
    with open(os.path.join(ROOT, "content", "pictures", "screen.tsv"), encoding="utf-8") as f:
        screen = {f"{r.get('dir') or 'images'}/{r['name']}.png" for r in csv.DictReader(f, delimiter="\t")}
    all_answers, all_pictures, all_chunks, per_answer = [], [], [], Counter()
    recs = {}
    for level in range(plan["first"], plan["last"] + 1):
        where = f"levelsc/levelc{level}.json"
        rec = load("levelsc", f"levelc{level}.json")
        if rec is None or not check_regular_values(where, rec, 6, 16):
            continue
        recs[level] = rec
        facts = plan["levels"][str(level)]
        ans, texts = answers(rec, 6), chunks(rec, 16)
        all_answers += ans
        all_chunks += texts
        letters = sum(map(len, texts))
        if not plan["letters"][0] <= letters <= plan["letters"][1]:
            fail(where, f"{letters} letters in the tray")
        for k, a in enumerate(ans, 1):
            path = rec[f"question{k:02d}F"]
            all_pictures.append(path)
            m = re.match(r"^imagesc/([a-z]{4,11})\.png$", path)
            if not m:
                fail(where, f"clue {k} {path!r} is not imagesc/ + 4 to 11 letters + .png")
                continue
            name = m.group(1)
            two = facts.get("twoWordPicture")
            if two and two["slot"] == k:
                if len(name) != two["nameLetters"] or len(a) != two["answerLetters"] or not name.endswith(a.lower()) or name == a.lower():
                    fail(where, f"clue {k}: {name!r} is not two joined words ending in the answer {a}")
            elif name != a.lower():
                fail(where, f"clue {k}: picture {name!r} is not the answer {a} in lowercase")
            row = catalogue.get(name)
            if not row or row.get("dir") != "imagesc" or row.get("answer") != a:
                fail(where, f"clue {k}: cars.tsv has no imagesc row {name!r} with the answer {a}")
            if path in screen:
                fail(where, f"clue {k}: {path} is a screen picture")
        found = splits(ans, texts)
        if len(found) != facts["splits"]:
            fail(where, f"{len(found)} splits of the tray, not {facts['splits']}")
        if not found:
            continue
        counts = [len(w) for w in found[0]]
        per_answer.update(counts)
        if counts != facts["chunksPerAnswer"]:
            fail(where, f"chunks per answer {counts}, not {facts['chunksPerAnswer']}")
        pairs = equal_pairs(texts)
        want_pairs = facts.get("equalPairs", [])
        if pairs != [p["chunks"] for p in want_pairs]:
            fail(where, f"equal chunks in slots {pairs}, not {[p['chunks'] for p in want_pairs]}")
        for p in want_pairs:
            owners = sorted({c for c, w in enumerate(found[0], 1) for i in w if i + 1 in p["chunks"]})
            if owners != p["answers"] or len(texts[p["chunks"][0] - 1]) != p["letters"]:
                fail(where, f"equal pair {p['chunks']} serves answers {owners}")
        want_breaks = set()
        for c, a, b, _ in facts["ruleABreaks"]:
            want_breaks |= {(c, a, bb) for bb in (b if isinstance(b, list) else [b])}
        allowed_consecutive = {tuple(x) for x in facts.get("consecutiveFollowing", [])}
        whole_wanted = [s for lv, s in plan["answersInConsecutiveSlots"] if lv == level]
        good = False
        for split in found:  # the assignment of equal chunks that meets the facts counts
            breaks, rule_b, consecutive, whole = tray_facts(split)
            count = sum(1 for c, a, b, _ in facts["ruleABreaks"])
            if (breaks <= want_breaks and len(breaks) == count and rule_b == 0
                    and consecutive == allowed_consecutive and whole == whole_wanted):
                good = True
        if not good:
            breaks, rule_b, consecutive, whole = tray_facts(found[0])
            fail(where, f"tray: rule A breaks {sorted(breaks)}, rule B {rule_b}, consecutive "
                        f"{sorted(consecutive)}, whole answers {whole}")
    if recs:
        if len(all_answers) != plan["answers"] or len(set(all_answers)) != len(all_answers):
            fail("levelsc", "the 30 answers are not all different")
        if len(set(all_pictures)) != len(all_pictures):
            fail("levelsc", "a picture stands twice")
        lengths = Counter(str(len(a)) for a in all_answers)
        if lengths != Counter(plan["lengths"]):
            fail("levelsc", f"answer lengths {dict(lengths)}")
        if Counter(str(len(t)) for t in all_chunks) != Counter(plan["chunkLetters"]):
            fail("levelsc", f"chunk lengths {dict(Counter(len(t) for t in all_chunks))}")
        if Counter({str(k): v for k, v in per_answer.items()}) != Counter(plan["chunksPerAnswer"]):
            fail("levelsc", f"chunks per answer {dict(per_answer)}")
        if set(catalogue) != {re.sub(r"^imagesc/|\.png$", "", p) for p in all_pictures}:
            fail("cars.tsv", "rows differ from the pictures the car levels show")
        elsewhere = other_answers("levelsc")
        for a in all_answers:
            if a in elsewhere:
                fail("levelsc", f"answer {a} also stands in {elsewhere[a]}")
    # The template: the picture of its named slot everywhere, everything else empty.
    t = plan["template"]
    rec = load("levelsc", f"levelc{t['level']}.json")
    if rec is not None and t["picture"]["level"] in recs:
        where = f"levelsc/levelc{t['level']}.json"
        pic = recs[t["picture"]["level"]][f"question{t['picture']['slot']:02d}F"]
        if list(rec) != regular_fields():
            fail(where, "fields differ from the regular form")
        elif any(rec[f"question{k:02d}F"] != pic for k in range(1, 7)):
            fail(where, f"clue slots do not all hold {pic}")
        elif any(rec[f] != "" for f in regular_fields()
                 if f.startswith(("thecorrectword", "lettersword")) or re.match(r"chletter\d\d$", f)):
            fail(where, "an answer, count or chunk is not empty")
        check_flags(where, rec, 16)


# --- cinema pack ---------------------------------------------------------------------------------

CLUE = re.compile(r"^ (\d)\. (.+)$")


def dots_place(phrase):
    if "..." not in phrase:
        return None
    if phrase.count("...") > 1:
        return "twice"
    i = phrase.index("...")
    end = i + 3
    if end == len(phrase) and phrase[i - 1:i] == " ":
        return "end"
    if i == 0 and phrase[3:4] == " ":
        return "start"
    if i > 0 and phrase[i - 1] == " " and phrase[end:end + 1] == ",":
        return "beforeComma"
    if i > 0 and phrase[i - 1] == " " and phrase[end:end + 1] == " ":
        return "betweenBlanks"
    return "elsewhere"


def check_phrase(where, k, clue, lengths, apostrophes):
    m = CLUE.match(clue)
    if not m or m.group(1) != str(k):
        fail(where, f"clue {k} {clue!r} is not ' {k}. ' and a phrase")
        return None
    phrase = m.group(2)
    allowed = r"A-Za-z ,.\-" + ("'" if apostrophes else "")
    if not lengths[0] <= len(phrase) <= lengths[1] or not re.match(f"^[{allowed}]+$", phrase):
        fail(where, f"clue {k}: phrase {phrase!r} has {len(phrase)} characters or a stray sign")
    if phrase.replace("...", "").count(".") or phrase[-1] in ",-" and not phrase.endswith("..."):
        fail(where, f"clue {k}: a point outside the three points, or final punctuation")
    return phrase


def check_cinema1():
    plan = PLAN["cinema"]["level1"]
    where = "levelscx/levelcx1.json"
    rec = load("levelscx", "levelcx1.json")
    if rec is None or not check_regular_values(where, rec, 6, 16):
        return []
    hyphens = 0
    for k in range(1, 7):
        phrase = check_phrase(where, k, rec[f"question{k:02d}F"], plan["phraseLength"], False)
        if phrase is None:
            continue
        hyphens += phrase.count("-")
        if dots_place(phrase) != plan["dots"].get(str(k)):
            fail(where, f"clue {k}: three points at {dots_place(phrase)}, not {plan['dots'].get(str(k))}")
    if hyphens != plan["hyphens"]:
        fail(where, f"{hyphens} hyphens in the phrases")
    ans, texts = answers(rec, 6), chunks(rec, 16)
    if sorted(map(len, ans)) != plan["lengths"] or len(set(ans)) != 6:
        fail(where, f"answer lengths {sorted(map(len, ans))}")
    if sum(map(len, texts)) != plan["letters"]:
        fail(where, "letters of the tray")
    if Counter(str(len(t)) for t in texts) != Counter(plan["chunkLetters"]):
        fail(where, f"chunk lengths {Counter(len(t) for t in texts)}")
    found = splits(ans, texts)
    if len(found) != plan["splits"] or equal_pairs(texts):
        fail(where, f"{len(found)} splits, equal chunks {equal_pairs(texts)}")
    if found:
        split = found[0]
        if Counter(str(len(w)) for w in split) != Counter(plan["chunksPerAnswer"]):
            fail(where, "chunks per answer")
        for k, slots in plan["tray"].items():
            if [i + 1 for i in split[int(k) - 1]] != slots:
                fail(where, f"answer {k} stands in slots {[i + 1 for i in split[int(k) - 1]]}, not {slots}")
        breaks, rule_b, _, whole = tray_facts(split)
        if len(breaks) != plan["ruleA"] or rule_b != plan["ruleB"] or len(whole) != plan["answersInConsecutiveSlots"]:
            fail(where, f"rule A {len(breaks)}, rule B {rule_b}, whole answers in consecutive slots {whole}")
    return ans


def check_seven(cinema1_answers):
    plan = PLAN["sevenClue"]
    all_answers, all_chunks, per_answer, dots, titles = [], [], Counter(), Counter(), set()
    for level in sorted(map(int, plan["levels"])):
        where = f"levelscx/levelcx{level}.json"
        rec = load("levelscx", f"levelcx{level}.json")
        if rec is None or not check_regular_values(where, rec, 7, 20):
            continue
        titles.add(rec["dialetype"])
        for k in range(1, 8):
            clue = rec[f"question{k:02d}F"]
            if not plan["clueLength"][0] <= len(clue) <= plan["clueLength"][1]:
                fail(where, f"clue {k} has {len(clue)} characters")
            phrase = check_phrase(where, k, clue, plan["phraseLength"], True)
            if phrase and dots_place(phrase):
                dots[dots_place(phrase)] += 1
        ans, texts = answers(rec, 7), chunks(rec, 20)
        all_answers += ans
        all_chunks += texts
        if not plan["letters"][0] <= sum(map(len, texts)) <= plan["letters"][1]:
            fail(where, f"{sum(map(len, texts))} letters in the chunks")
        want_pairs = plan["levels"][str(level)].get("equalPairs", [])
        found = splits(ans, texts)
        if len(found) != 2 ** len(want_pairs) or equal_pairs(texts) != [p["chunks"] for p in want_pairs]:
            fail(where, f"{len(found)} splits, equal chunks {equal_pairs(texts)}")
        if not found:
            continue
        split = found[0]
        per_answer.update(len(w) for w in split)
        for p in want_pairs:
            owners = sorted({c for c, w in enumerate(split, 1) for i in w if i + 1 in p["chunks"]})
            if owners != p["answers"]:
                fail(where, f"equal pair {p['chunks']} serves answers {owners}")
        for s in found:
            tail = [c for c, w in enumerate(s, 1) for i in w if i >= 16]
            if len(set(tail)) != 4 or sum(1 for c in tail if c <= 6) not in (3, 4):
                fail(where, f"chunks 17 to 20 serve answers {tail}")
            if any(b == a + 1 for w in s for a, b in zip(w, w[1:])):
                fail(where, "an answer has following chunks in consecutive slots")
    if len(all_answers) != 42 or len(set(all_answers)) != 42:
        fail("levelscx", "the 42 seven-clue answers are not all different")
    if Counter(str(len(a)) for a in all_answers) != Counter(plan["lengths"]):
        fail("levelscx", f"seven-clue answer lengths {Counter(len(a) for a in all_answers)}")
    if Counter(str(len(t)) for t in all_chunks) != Counter(plan["chunkLetters"]):
        fail("levelscx", f"seven-clue chunk lengths {Counter(len(t) for t in all_chunks)}")
    if Counter({str(k): v for k, v in per_answer.items()}) != Counter(plan["chunksPerAnswer"]):
        fail("levelscx", f"seven-clue chunks per answer {dict(per_answer)}")
    if dots != Counter(plan["dots"]):
        fail("levelscx", f"three points in the seven-clue phrases: {dict(dots)}")
    elsewhere = other_answers("levelscx")
    for a in set(all_answers) | set(cinema1_answers):
        if a in elsewhere:
            fail("levelscx", f"answer {a} also stands in {elsewhere[a]}")
    if set(all_answers) & set(cinema1_answers):
        fail("levelscx", "a seven-clue answer is an answer of level 1")
    # The template and the one title.
    rec = load("levelscx", f"levelcx{plan['template']}.json")
    if rec is not None:
        where = f"levelscx/levelcx{plan['template']}.json"
        if list(rec) != regular_fields(7, 20, True):
            fail(where, "fields differ from the seven-clue form")
        else:
            if any(rec[f"question{k:02d}F"] != f" {k}. " for k in range(1, 8)):
                fail(where, "a clue slot holds more than its stub")
            if any(v != "" for f, v in rec.items() if f.startswith(("thecorrectword", "lettersword")) or re.match(r"chletter\d\d$", f)):
                fail(where, "an answer, count or chunk is not empty")
            check_flags(where, rec, 20)
            titles.add(rec["dialetype"])
    if len(titles) != 1 or not all(re.match("^[Α-Ω]{7} - $", t) for t in titles):
        fail("levelscx", f"titles {titles}")


# --- letter-tile record --------------------------------------------------------------------------

def check_letter_tile():
    plan = PLAN["letterTile"]
    where = f"levelsm/levelm{plan['level']}.json"
    rec = load("levelsm", f"levelm{plan['level']}.json")
    if rec is None:
        return
    if list(rec) != letter_tile_fields():
        fail(where, "fields differ from the letter-tile form or stand out of order")
        return
    ans = answers(rec, 3)
    for k, a in enumerate(ans, 1):
        count = rec[f"letbox{k:02d}letters{k:02d}"]
        if len(a) != plan["lengths"][k - 1] or type(count) is not int or count != len(a) or not set(a) <= GREEK:
            fail(where, f"answer {k} {a!r} with the count {count!r}")
        clue = rec[f"question{k:02d}F"]
        if not (plan["clueLength"][0] <= len(clue) <= plan["clueLength"][1] and clue.startswith("- ")
                and clue.endswith(".") and clue[2] in GREEK):
            fail(where, f"clue {k} {clue!r}")
    if not re.search(r" \([α-ω]{2}\)\.$", rec["question01F"]):
        fail(where, "clue 1 does not close with two lowercase letters in parentheses")
    tiles = chunks(rec, 20)
    if any(len(t) != 1 or t not in GREEK for t in tiles[:18]) or tiles[18:] != ["", ""]:
        fail(where, "tiles 1 to 18 are not one Greek capital each, or 19 and 20 not empty")
    if Counter("".join(tiles)) != Counter("".join(ans)):
        fail(where, "the tiles are not the letters of the three answers")
    repeats = Counter(str(n) for n in Counter("".join(tiles)).values())
    if repeats != Counter(plan["tileRepeats"]):
        fail(where, f"letters repeat {dict(repeats)}")
    if any(a in "".join(tiles) for a in ans):
        fail(where, "the tiles spell an answer in order")
    check_flags(where, rec, 20, active=18)
    lines = [rec[f"fact{g:02d}{l}"] for g in range(1, 4) for l in range(1, 4)]
    lo, hi = plan["factLength"]
    if any(not lo <= len(x) <= hi for x in lines):
        fail(where, f"fact line lengths {[len(x) for x in lines]}")
    if not (lines[0].startswith("- ") and lines[2].endswith("...") and lines[3].startswith("...")
            and lines[5].endswith("...") and lines[6].startswith("...") and lines[8].endswith("!")):
        fail(where, "fact lines do not run on from group to group")
    text = " ".join(lines)
    if not re.search("[A-Za-z]", text) or not re.search("[0-9]", text):
        fail(where, "the fact text holds no Latin letters and digits")
    # Answer 1 is also answer 4 of picture level 288; the other answers stand nowhere else.
    for e in PLAN["elsewhere"]:
        level, slot = e["at"]
        if ans[0] != e["answer"]:
            fail(where, f"answer 1 {ans[0]} is not the planned {e['answer']}")
        other = os.path.join(ROOT, "levels", f"level{level}.json")
        if os.path.exists(other):
            with open(other, encoding="utf-8") as f:
                theirs = json.load(f).get(f"thecorrectword{slot:02d}F")
            if theirs != ans[0]:
                fail(where, f"answer 1 {ans[0]} is not level {level}'s answer {slot} {theirs}")
    elsewhere = other_answers("levelsm")
    for a in ans[1:]:
        if a in elsewhere:
            fail(where, f"answer {a} also stands in {elsewhere[a]}")


def main():
    check_cars()
    check_seven(check_cinema1())
    check_letter_tile()
    for f in FAILS:
        print(f)
    print(f"{len(FAILS)} broken facts" if FAILS else "every planned fact holds")
    return 1 if FAILS else 0


if __name__ == "__main__":
    sys.exit(main())
