#pragma once

#include <memory>

#include <QWidget>

namespace runtime {
class FieldStore;
}
namespace Ui {
class Form1;
}

// The main window. Its controls, their captions, geometry, tab order and
// stacking come from Form1.ui; this class gives them their looks, offers its
// text boxes as the calculation's FieldStore and binds the event procedures.
class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // Text1 ... Text11 by control name; a put shows at once, from the
    // beginning of the text.
    runtime::FieldStore &fields();

    // Event procedures, run through shell::runEventProcedure.
    // The click of Command1: the index calculation.
    void Command1_Click();
    // The click of Picture3, Help, and the F1 key: shows the help window.
    void Picture3_Click();

private:
    class TextBoxes;

    std::unique_ptr<Ui::Form1> m_ui;
    std::unique_ptr<TextBoxes> m_fields;
};
