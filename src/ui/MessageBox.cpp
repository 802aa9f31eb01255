/*
 * Shows modal messages and yes/no questions, each through a replaceable function kept in a
 * function-local static. When that function is empty, a real QMessageBox is shown instead. The Set
 * functions swap in a new function and return the previous one, so a caller can put it back
 * afterwards.
 */
#include "ui/MessageBox.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace cotalys {

namespace {

void ShowModalBox(QWidget* AParent, TMessageKind AKind, const QString& AText) {
    const QString title = QStringLiteral("Cotalys");
    // Each kind maps to its own QMessageBox call; mkAbout is the only one with a title of its own.
    switch (AKind) {
        case TMessageKind::mkError:
            QMessageBox::critical(AParent, title, AText, QMessageBox::Ok);
            break;
        case TMessageKind::mkWarning:
            QMessageBox::warning(AParent, title, AText, QMessageBox::Ok);
            break;
        case TMessageKind::mkAbout:
            QMessageBox::about(AParent, QStringLiteral("A propos de Cotalys"), AText);
            break;
    }
}

TMessagePresenter& Presenter() {
    // Built on first use and shared by every later call and by SetMessagePresenter.
    static TMessagePresenter presenter;
    return presenter;
}

TQuestionPresenter& QuestionPresenter() {
    static TQuestionPresenter presenter;
    return presenter;
}

}  // namespace

bool AskYesNo(QWidget* AParent, const QString& AText) {
    if (QuestionPresenter()) {
        return QuestionPresenter()(AParent, AText);
    }
    QMessageBox box(QMessageBox::Question, QStringLiteral("Cotalys"), AText, QMessageBox::NoButton,
                    AParent);
    QPushButton* yes = box.addButton(QStringLiteral("&Oui"), QMessageBox::YesRole);
    QPushButton* no = box.addButton(QStringLiteral("&Non"), QMessageBox::NoRole);
    // Non is the default button, so pressing Enter answers no.
    box.setDefaultButton(no);
    box.exec();
    // Any end other than a click on Oui, including closing the box, gives false.
    return box.clickedButton() == yes;
}

TQuestionPresenter SetQuestionPresenter(TQuestionPresenter APresenter) {
    // std::exchange stores the new presenter and returns the one it replaced.
    return std::exchange(QuestionPresenter(), std::move(APresenter));
}

void ShowMessage(QWidget* AParent, TMessageKind AKind, const QString& AText) {
    if (Presenter()) {
        Presenter()(AParent, AKind, AText);
    } else {
        ShowModalBox(AParent, AKind, AText);
    }
}

TMessagePresenter SetMessagePresenter(TMessagePresenter APresenter) {
    return std::exchange(Presenter(), std::move(APresenter));
}

}  // namespace cotalys
