#!/usr/bin/env python3
"""How the pack tells a harmless repeat from one that misleads a player who remembers it."""
import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "picturepack"))
import generate as G  # noqa: E402
import packlib as P  # noqa: E402

CAT = {
    "images/moon.png": (["ΦΕΓΓΑΡΙ", "ΣΕΛΗΝΗ"], "crescent-moon", ["moon", "moon"]),
    "images/moon02.png": (["ΣΕΛΗΝΗ"], "moon", ["moon"]),
    "images/sun.png": (["ΗΛΙΟΣ", "ΚΑΛΟΚΑΙΡΙ"], "sun", ["sun", "summer"]),
    "images/beach.png": (["ΠΑΡΑΛΙΑ", "ΚΑΛΟΚΑΙΡΙ"], "beach-with-umbrella", ["beach", "summer"]),
    "images/baby.png": (["ΜΩΡΟ", "ΜΩΡΑΚΙ"], "baby", ["baby", "baby"]),
    "images/cat.png": (["ΓΑΤΑ", "ΓΑΤΑΚΙ"], "cat", ["cat", "kitten, a little cat"]),
    "images/kitty.png": (["ΓΑΤΑ"], "cat", ["cat"]),
    "images/tiger.png": (["ΤΙΓΡΗΣ", "ΓΑΤΑ"], "tiger", ["tiger", "big cat"]),
    "images/ant.png": (["ΜΥΡΜΗΓΚΑΚΙ"], "ant", ["little ant"]),
    "images/ant02.png": (["ΜΥΡΜΗΓΚΙ"], "ant", ["ant"]),
}


OWN = iter(range(24))


def rec(*slots):
    # slots past those given hold words of their own
    slots = list(slots) + [("images/own%s.png" % chr(97 + n), chr(0x391 + n) * 4)
                           for n in (next(OWN) for _ in range(len(slots), 6))]
    r = {}
    for k, (pic, a) in enumerate(slots, 1):
        r["question%02dF" % k], r["thecorrectword%02dF" % k] = pic, a
    return r


class Rules(unittest.TestCase):
    def test_synonyms_and_same_objects(self):
        cases = [
            (P.synonyms, ("images/moon.png", "ΦΕΓΓΑΡΙ", "ΣΕΛΗΝΗ"), True),     # one gloss
            (P.synonyms, ("images/baby.png", "ΜΩΡΟ", "ΜΩΡΑΚΙ"), True),       # one stem
            (P.synonyms, ("images/cat.png", "ΓΑΤΑ", "ΓΑΤΑΚΙ"), True),        # a little one
            (P.synonyms, ("images/sun.png", "ΗΛΙΟΣ", "ΚΑΛΟΚΑΙΡΙ"), False),
            (P.same_object, ("images/moon.png", "images/moon02.png", "ΣΕΛΗΝΗ"), True),  # name + number
            (P.same_object, ("images/cat.png", "images/kitty.png", "ΓΑΤΑ"), True),      # one icon
            (P.same_object, ("images/sun.png", "images/beach.png", "ΚΑΛΟΚΑΙΡΙ"), False),
            (P.same_object, ("images/tiger.png", "images/kitty.png", "ΓΑΤΑ"), False),
        ]
        for fn, args, want in cases:
            with self.subTest(fn=fn.__name__, args=args):
                self.assertEqual(fn(CAT, *args), want)

    def test_repeats_outside_the_plan_and_misleading_ones(self):
        levels = {
            1: rec(("images/moon.png", "ΦΕΓΓΑΡΙ"), ("images/sun.png", "ΗΛΙΟΣ"), ("images/cat.png", "ΓΑΤΑ"),
                   ("images/ant.png", "ΜΥΡΜΗΓΚΑΚΙ")),
            2: rec(("images/moon.png", "ΣΕΛΗΝΗ"), ("images/beach.png", "ΚΑΛΟΚΑΙΡΙ"), ("images/kitty.png", "ΓΑΤΑ")),
            3: rec(("images/sun.png", "ΚΑΛΟΚΑΙΡΙ"), ("images/tiger.png", "ΤΙΓΡΗΣ"), ("images/baby.png", "ΜΩΡΟ"),
                   ("images/ant02.png", "ΜΥΡΜΗΓΚΙ")),
        }
        plan = {"recurrences": [{"share": "answer", "at": [[2, 2], [3, 1]]},
                                {"share": "picture", "at": [[1, 1], [2, 1]]}]}
        # level 3 slot 1 repeats the sun picture of level 1; its answer is the planned one
        self.assertEqual(P.repeats(levels, plan), {(2, 3): [(1, 3)], (3, 1): [(1, 2)]})
        # planned or not: the moon under a synonym, the cat's second drawing under its answer, the
        # ant's second drawing under a synonym; the sun as summer and the tiger mislead nobody
        self.assertEqual(P.misleading(levels, CAT), [[2, 1], [2, 3], [3, 4]])

    def test_the_generator_deals_no_word_that_misleads(self):
        pool = [(p, a) for p, (a, _, _) in CAT.items()]
        words = G.Words(pool, screen=["images/beach.png"])
        words.cat = CAT
        words.take("images/ant.png", "ΜΥΡΜΗΓΚΑΚΙ")
        words.take("images/moon.png", "ΦΕΓΓΑΡΙ")
        words.take("images/cat.png", "ΓΑΤΑΚΙ")
        # the second ant under a synonym, the second moon under its own answer or the moon's other
        # word, the other cat under its answer: none; the beach only a screen shows; the tiger is
        # no drawing of the cat and stands under its own word
        self.assertEqual(sorted(words.candidates()), [("images/baby.png", "ΜΩΡΟ"), ("images/sun.png", "ΗΛΙΟΣ"),
                                                      ("images/tiger.png", "ΤΙΓΡΗΣ")])
        words.give("images/cat.png", "ΓΑΤΑΚΙ")
        self.assertIn(("images/kitty.png", "ΓΑΤΑ"), list(words.candidates()))


if __name__ == "__main__":
    unittest.main()
