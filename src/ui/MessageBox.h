#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace cotalys {

// The kinds of modal message the windows show; each has a single OK button. mkAbout is the
// program's "A propos" box.
enum class TMessageKind { mkWarning, mkError, mkAbout };

// Shows a modal message box with one OK button, through the current presenter.
void ShowMessage(QWidget* AParent, TMessageKind AKind, const QString& AText);

// How a message is put in front of the user.
using TMessagePresenter = std::function<void(QWidget*, TMessageKind, const QString&)>;

// Replaces the presenter (tests record messages instead of blocking on a modal box); an empty
// presenter restores the real message boxes. Returns the previous one.
TMessagePresenter SetMessagePresenter(TMessagePresenter APresenter);

// Asks AText as a question with "Oui" and "Non" ("Non" by default) through the current question
// presenter; true for "Oui".
bool AskYesNo(QWidget* AParent, const QString& AText);

using TQuestionPresenter = std::function<bool(QWidget*, const QString&)>;

// Replaces the question presenter (tests answer instead of a modal box); empty restores the real
// box. Returns the previous one.
TQuestionPresenter SetQuestionPresenter(TQuestionPresenter APresenter);

}  // namespace cotalys
