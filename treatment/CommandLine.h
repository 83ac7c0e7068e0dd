#pragma once

#include <optional>

#include <QString>
#include <QStringList>

#include "calc/Dosing.h"
#include "calc/Train.h"
#include "calc/Water.h"

// The command line of corvane-treatment: a sample to open with, and a dose.
namespace treatment {

struct StartOptions
{
    std::optional<calc::Measurements> sample;
    const calc::dosing::Chemical *chemical = nullptr;
    calc::Reading quantity = calc::Reading::Langelier;
    double target = 0;
    // A train, in order, as corvane-batch's --step reads each.
    std::vector<calc::train::Step> steps;
    QString error; // why the command line was refused, or empty
    bool help = false;
    bool version = false;
};

// Reads the arguments, the program's name first.
StartOptions parseCommandLine(const QStringList &arguments);

// The usage, for --help and after an error.
QString usage();

} // namespace treatment
