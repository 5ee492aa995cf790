/*
 * Holds the built-in instructions as a fixed list of text lines and hands out a reference to it,
 * in the same form that splitLines gives a category's description.
 */
#include "training/instructions.h"

namespace glancework {

// The reference stays valid until the program ends, as the list is neither rebuilt nor changed. A
// caller that wants to alter the lines must take a copy.
const std::vector<std::string>& builtInInstructions()
{
    // Built on the first call and kept from then on; the language makes that first call safe from
    // several threads at once. Each element is one line without a line break of its own, so a
    // longer sentence has to be split by hand. The text quotes button captions and calls a tenth
    // of a second the shortest span. Nothing in the code ties these words to the buttons or the
    // spans, so a change there has to be repeated here.
    static const std::vector<std::string> lines = {
        "",
        "Glancework trains your recognition speed and your ability to focus your attention",
        "quickly and sharply on what you see. It shows you a photograph for a measured length",
        "of time, then asks you to describe and/or sketch what you have just seen.",
        "",
        "Practised properly and patiently, towards shorter and shorter times, it brings better",
        "attention to detail and faster recognition, in daily life and at work. You begin to",
        "notice things that were there all along but that you had stopped seeing, and nuances",
        "you used to miss become noticeable. The habit of looking closely carries over into",
        "everything you do.",
        "",
        "Begin by bringing the picture up full time, and learn to describe and sketch it while",
        "you look at it. Describing matters more than identifying. If you see at once that the",
        "picture shows, say, a car, do not stop there: what colour is it, and what type? How many",
        "people are in it, and how many will it carry? Is it going left or right, or is it",
        "standing still? Say it aloud or write it down; a quick sketch of where things are counts",
        "too. Every detail you can name is a detail you have really seen.",
        "DESCRIBE, DON'T JUST IDENTIFY.",
        "",
        "Once you are good at describing what is in front of you, set shorter and shorter",
        "time spans.",
        "",
        "Start with one minute. Study the picture for the whole of that minute, but",
        "DO NOT DESCRIBE OR SKETCH IT WHILE YOU CAN SEE IT.",
        "Only AFTER it has disappeared, describe and/or sketch it from memory, then press",
        "\"Judge your results\" and compare.",
        "",
        "When you are proficient, choose shorter spans: thirty seconds, fifteen, ten, five, one,",
        "a half, a quarter. The shortest is a tenth of a second, and with practice you will see",
        "and recognise a surprising amount even in that blink.",
        "",
        "If you recognise a picture as one you have done before, replace it with the",
        "\"Get a new picture\" button. You can flash the new picture at the same time span or at",
        "another one, and you can flash a picture as often as you like before you judge your",
        "results.",
        "",
        "Books on perception and attention training, in any good library, tell how this kind of",
        "practice has helped police officers, medical staff and other professions to sharpen",
        "their speed and acuity of awareness.",
    };
    return lines;
}

} // namespace glancework
