#pragma once

#include <optional>

#include "calc/Classic.h"
#include "calc/Formulas.h"
#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"

// The steps of the classic calculation in their order, for the two fronts on
// them: calc::classic::calculate() on texts, and IndexCalculator::run() on
// the window's boxes. Inside calc/ only.
namespace calc::classic {

// Runs the steps on `boxes`, which gives the text of a box as a step reads
// it, boxes.text(Box) (anything runtime::Num reads), and takes the results
// in their order as they are computed, boxes.put(double). Each step reads
// its boxes when it needs them: the alkalinity twice, and pHs and pHeq back
// from their boxes after they are written, so that the indices use the pH
// texts as shown, not the unrounded doubles. Returns the step that failed,
// or nothing; the results it did not reach are not put.
template <typename Boxes>
std::optional<Failure> runSteps(Boxes &boxes)
{
    // The box whose text is being converted, or whose number a formula is
    // working on: a failing step names it.
    Box reading = Box::Text3;
    auto number = [&reading](Box box, const auto &text) {
        reading = box;
        return runtime::Num(text);
    };
    try {
        const auto tds = boxes.text(Box::Text3);
        const double A = formula::termA(number(Box::Text3, tds));

        const auto temperature = boxes.text(Box::Text1);
        const double B = formula::termB(number(Box::Text1, temperature));

        const auto hardness = boxes.text(Box::Text4);
        const double C = formula::termC(number(Box::Text4, hardness));

        const auto alkalinity = boxes.text(Box::Text5);
        const double D = formula::termD(number(Box::Text5, alkalinity));

        boxes.put(formula::saturationPh(A, B, C, D));

        // The alkalinity text is read and converted once more, not reused.
        const auto alkalinityAgain = boxes.text(Box::Text5);
        boxes.put(formula::equilibriumPh(number(Box::Text5, alkalinityAgain)));

        // Both texts of an index are read before either is converted.
        {
            const auto pHs = boxes.text(Box::Text7);
            const auto pH = boxes.text(Box::Text2);
            const double p = number(Box::Text7, pHs);
            const double q = number(Box::Text2, pH);
            boxes.put(formula::ryznar(p, q));
        }
        {
            const auto pHs = boxes.text(Box::Text7);
            const auto pH = boxes.text(Box::Text2);
            const double q = number(Box::Text2, pH);
            const double p = number(Box::Text7, pHs);
            boxes.put(formula::langelier(q, p));
        }
        {
            const auto pHs = boxes.text(Box::Text7);
            const auto pHeq = boxes.text(Box::Text8);
            const double p = number(Box::Text7, pHs);
            const double e = number(Box::Text8, pHeq);
            boxes.put(formula::puckorius(p, e));
        }
    } catch (const runtime::RunTimeError &error) {
        return Failure{error.number(), reading};
    }
    return std::nullopt;
}

} // namespace calc::classic
