#include "treatment/CommandLine.h"

#include "runtime/NumberText.h"
#include "runtime/RunTimeError.h"

using namespace Qt::StringLiterals;

namespace treatment {

QString usage()
{
    return u"Usage: corvane-treatment [--sample T,pH,TDS,Ca,Alk [--dose CHEMICAL --target "
           u"QUANTITY=VALUE]]\n"
           "\n"
           "  --sample T,pH,TDS,Ca,Alk   open with this sample: temperature in °C, pH, TDS in\n"
           "                             mg/L, calcium hardness and M-alkalinity in mg/L as\n"
           "                             CaCO3, a point as the decimal mark\n"
           "  --dose CHEMICAL            dose this chemical: NaOH, Ca(OH)2, Na2CO3, NaHCO3,\n"
           "                             CO2, H2SO4 or HCl, or a name of one\n"
           "  --target QUANTITY=VALUE    to this reading: pH, Langelier, SI or CCPP\n"
           "  --help, --version\n"_s;
}

StartOptions parseCommandLine(const QStringList &arguments)
{
    StartOptions options;
    QString dose, target;
    bool sampleGiven = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &argument = arguments[i];
        auto value = [&](const QString &name, QString &into) {
            if (argument.startsWith(name + u'=')) {
                into = argument.mid(name.size() + 1);
                return true;
            }
            if (argument != name)
                return false;
            if (i + 1 >= arguments.size()) {
                options.error = u"%1 needs a value"_s.arg(name);
                return true;
            }
            into = arguments[++i];
            return true;
        };
        QString sample;
        if (argument == u"--help"_s || argument == u"-h"_s) {
            options.help = true;
        } else if (argument == u"--version"_s) {
            options.version = true;
        } else if (value(u"--sample"_s, sample)) {
            sampleGiven = true;
            const QStringList parts = sample.split(u',');
            if (parts.size() != 5) {
                options.error = u"--sample takes five numbers separated by commas, "
                                "T,pH,TDS,Ca,Alk; \"%1\" has %2"_s.arg(sample)
                                    .arg(parts.size());
                break;
            }
            double v[5];
            for (int p = 0; p < 5; ++p) {
                try {
                    v[p] = runtime::Num(parts[p]);
                } catch (const runtime::RunTimeError &) {
                    options.error = u"--sample: \"%1\" is not a number"_s.arg(parts[p].trimmed());
                    break;
                }
            }
            if (!options.error.isEmpty())
                break;
            options.sample = calc::Measurements{v[0], v[1], v[2], v[3], v[4]};
        } else if (value(u"--dose"_s, dose) || value(u"--target"_s, target)) {
        } else {
            options.error = u"unknown argument \"%1\""_s.arg(argument);
        }
        if (!options.error.isEmpty())
            break;
    }
    if (!options.error.isEmpty())
        return options;
    if (dose.isEmpty() != target.isEmpty()) {
        options.error = u"--dose and --target go together"_s;
        return options;
    }
    if (!dose.isEmpty() && !sampleGiven) {
        options.error = u"--dose needs a --sample to dose"_s;
        return options;
    }
    if (!dose.isEmpty()) {
        const calc::dosing::ChemicalLookup lookup = calc::dosing::chemicalNamed(dose.toStdString());
        if (!lookup.chemical) {
            options.error = u"--dose: %1"_s.arg(QString::fromStdString(lookup.refusal));
            return options;
        }
        options.chemical = lookup.chemical;
        const qsizetype equals = target.indexOf(u'=');
        const auto quantity
            = calc::dosing::quantityNamed(target.left(equals).trimmed().toStdString());
        if (equals < 0 || !quantity) {
            options.error = u"--target takes QUANTITY=VALUE, with pH, Langelier, SI or CCPP: "
                            "\"%1\""_s.arg(target);
            return options;
        }
        options.quantity = *quantity;
        try {
            options.target = runtime::Num(target.mid(equals + 1));
        } catch (const runtime::RunTimeError &) {
            options.error = u"--target: \"%1\" is not a number"_s.arg(target.mid(equals + 1));
        }
    }
    return options;
}

} // namespace treatment
