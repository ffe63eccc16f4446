/*
 * Formats and spell-checks the text of a QTextEdit. The constructor builds a toolbar from a table
 * of keys; a click on a button ends in Comando with its key, which edits the box directly or hands
 * over to RevisarOrtografia. The red underlining and the spell check ask the same dictionary, so
 * they flag the same words. Colour, font and correction are asked through replaceable function
 * members, which the constructor fills with real dialogs, and an empty answer from one of them
 * changes nothing.
 */
#include "tasks/editor/ObservacionesRTF.h"

#include "platform/core/Ortografia.h"
#include "platform/widgets/Avisos.h"

#include <QAction>
#include <QActionGroup>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSyntaxHighlighter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextList>
#include <QToolBar>
#include <QVBoxLayout>

namespace tarvisol::tareas {

namespace {

// Underlines the words the dictionary does not know.
class Resaltador : public QSyntaxHighlighter
{
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    // Qt calls this for each block whose text changed, so the error positions count from the start
    // of that block. The underline goes into the block's layout and not into the document's
    // character formats, so it is not saved with the text and the Underline command does not see
    // it.
    void highlightBlock(const QString &texto) override
    {
        const Ortografia &o = ObservacionesRTF::Diccionario();
        for (const Ortografia::Error &e : o.Errores(texto)) {
            QTextCharFormat f = format(e.inicio);
            f.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
            f.setUnderlineColor(Qt::red);
            setFormat(e.inicio, e.largo, f);
        }
    }
};

struct BotonRtf
{
    // Serves as the action's object name and as the key given to Comando. It must agree with the
    // comparisons there, since a key that matches none of them ends in the font dialog.
    const char *clave;
    const char *ayuda;
    const char *texto; // what the button shows: it says what it does
};
// Empty keys are the bar's separators.
const BotonRtf BotonesRtf[] = { { "Cut", "Cortar", "Cortar" }, { "Copy", "Copiar", "Copiar" },
    { "Paste", "Pegar", "Pegar" }, { "", "", "" },
    { "Spell Check", "Corrector ortografico", "Ortografía" }, { "Bold", "Bold", "N" },
    { "Italic", "Italic", "K" }, { "Underline", "Underline", "S" }, { "", "", "" },
    { "Align Left", "Alinear Izquierda", "Izq." }, { "Center", "Centrar", "Centro" },
    { "Align Right", "Alinear Derecha", "Der." }, { "", "", "" },
    { "Font", "Fuente", "Fuente" }, { "Font Color", "Color", "Color" },
    { "Bullets", "Insertar Viñetas", "Viñetas" } };

// Asks about one word and gives one of three answers: the chosen suggestion, the word itself when
// it is skipped, or no value when the user cancels. RevisarOrtografia relies on the last two being
// different.
std::optional<QString> eligeEnDialogo(
    QWidget *padre, const QString &palabra, const QStringList &sugerencias)
{
    QDialog d(padre);
    d.setWindowTitle(QStringLiteral("Ortografía"));
    auto *lay = new QVBoxLayout(&d);
    lay->addWidget(new QLabel(QStringLiteral("No está en el diccionario: «%1»").arg(palabra), &d));
    auto *lista = new QListWidget(&d);
    lista->addItems(sugerencias);
    // Selecting the first suggestion lets the user accept it at once. Without suggestions the
    // change button stays disabled, and only skipping or cancelling is left.
    if (lista->count() > 0)
        lista->setCurrentRow(0);
    lay->addWidget(lista);
    auto *botones = new QDialogButtonBox(&d);
    QPushButton *cambiar = botones->addButton(QStringLiteral("&Cambiar"), QDialogButtonBox::AcceptRole);
    // A button with ActionRole makes the box emit neither accepted nor rejected, so this one needs
    // its own connection, which sets the flag before closing the dialog.
    QPushButton *omitir = botones->addButton(QStringLiteral("&Omitir"), QDialogButtonBox::ActionRole);
    botones->addButton(QStringLiteral("C&ancelar"), QDialogButtonBox::RejectRole);
    cambiar->setEnabled(lista->count() > 0);
    lay->addWidget(botones);
    bool omitida = false;
    QObject::connect(omitir, &QPushButton::clicked, &d, [&] {
        omitida = true;
        d.accept();
    });
    QObject::connect(botones, &QDialogButtonBox::accepted, &d, &QDialog::accept);
    QObject::connect(botones, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    QObject::connect(lista, &QListWidget::itemDoubleClicked, &d, &QDialog::accept);
    if (d.exec() != QDialog::Accepted)
        return std::nullopt;
    if (omitida || !lista->currentItem())
        return palabra;
    return lista->currentItem()->text();
}

// Whether every character of the selection (the caret's format without one)
// has the attribute.
bool todo(const QTextCursor &seleccion, const std::function<bool(const QTextCharFormat &)> &tiene)
{
    if (!seleccion.hasSelection())
        return tiene(seleccion.charFormat());
    QTextCursor c(seleccion.document());
    // A caret reports the format of the character before it. For a selection from 3 to 6 the caret
    // goes to 4, 5 and 6, which reads characters 3, 4 and 5.
    for (int p = seleccion.selectionStart(); p < seleccion.selectionEnd(); ++p) {
        c.setPosition(p + 1); // the format of the character before the caret
        if (!tiene(c.charFormat()))
            return false;
    }
    return true;
}

} // namespace

const Ortografia &ObservacionesRTF::Diccionario()
{
    // Built on the first call and kept until the process ends, so the boxes share one dictionary.
    static const Ortografia diccionario;
    return diccionario;
}

// The text box is the parent, so this object is deleted with it. The toolbar belongs to `padre`
// instead, and the highlighter to the document the box has at this moment.
ObservacionesRTF::ObservacionesRTF(QTextEdit *rtxtFields, QWidget *padre)
    : QObject(rtxtFields)
    , m_texto(rtxtFields)
    , m_barra(new QToolBar(padre))
    , m_resaltador(new Resaltador(rtxtFields->document()))
{
    m_barra->setObjectName(QStringLiteral("tbToolBar"));
    // Captions rather than the window's shared images, which have no
    // pictures for formatting.
    m_barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The group is exclusive by default: checking one alignment button unchecks the others.
    auto *alineacion = new QActionGroup(this);
    for (const BotonRtf &b : BotonesRtf) {
        if (!*b.clave) {
            m_barra->addSeparator();
            continue;
        }
        QAction *a = m_barra->addAction(QString::fromUtf8(b.texto));
        a->setObjectName(QLatin1String(b.clave));
        a->setToolTip(QString::fromUtf8(b.ayuda));
        // The three style buttons show their letter in the style they apply: N in bold, K in
        // italic and S underlined.
        QFont letra = a->font();
        letra.setBold(QByteArray(b.clave) == "Bold");
        letra.setItalic(QByteArray(b.clave) == "Italic");
        letra.setUnderline(QByteArray(b.clave) == "Underline");
        a->setFont(letra);
        if (QByteArray(b.clave).startsWith("Align") || QByteArray(b.clave) == "Center") {
            a->setCheckable(true);
            alineacion->addAction(a);
        }
        // Captured by value, because the lambda runs long after this loop step has ended.
        const QString clave = QLatin1String(b.clave);
        connect(a, &QAction::triggered, this, [this, clave] { Comando(clave); });
    }
    EligeColor = [this](const QColor &actual) -> std::optional<QColor> {
        const QColor c = QColorDialog::getColor(actual, m_texto, QStringLiteral("Color"));
        return c.isValid() ? std::optional<QColor>(c) : std::nullopt;
    };
    EligeFuente = [this](const QFont &actual) -> std::optional<QFont> {
        // On cancel getFont still returns a font, the initial one, so only this flag tells a
        // choice from a cancel. The colour dialog signals it with an invalid colour instead.
        bool ok = false;
        const QFont f = QFontDialog::getFont(&ok, actual, m_texto, QStringLiteral("Fuente"));
        return ok ? std::optional<QFont>(f) : std::nullopt;
    };
    EligeCorreccion = [this](const QString &palabra, const QStringList &sugerencias) {
        return eligeEnDialogo(m_texto->window(), palabra, sugerencias);
    };
    m_texto->setTabChangesFocus(false);
    m_texto->installEventFilter(this);
}

ObservacionesRTF::~ObservacionesRTF() = default;

void ObservacionesRTF::Comando(const QString &clave)
{
    const auto es = [&clave](const char *k) {
        return clave.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
    };
    QTextCursor cursor = m_texto->textCursor();
    // Starts with no properties set. Merging changes just those a branch sets, so bold text made
    // italic stays bold.
    QTextCharFormat formato;
    if (es("Cut")) {
        m_texto->cut();
    } else if (es("Copy")) {
        m_texto->copy();
    } else if (es("Paste")) {
        m_texto->paste();
    } else if (es("Bold")) {
        // Mixed or plain becomes bold; all bold becomes plain.
        formato.setFontWeight(todo(cursor, [](const QTextCharFormat &f) {
            // Weights above Bold count as bold too, so a selection in a heavier weight goes back
            // to normal.
            return f.fontWeight() >= QFont::Bold;
        }) ? QFont::Normal
           : QFont::Bold);
        m_texto->mergeCurrentCharFormat(formato);
    } else if (es("Italic")) {
        formato.setFontItalic(
            !todo(cursor, [](const QTextCharFormat &f) { return f.fontItalic(); }));
        m_texto->mergeCurrentCharFormat(formato);
    } else if (es("Underline")) {
        formato.setFontUnderline(
            !todo(cursor, [](const QTextCharFormat &f) { return f.fontUnderline(); }));
        m_texto->mergeCurrentCharFormat(formato);
    } else if (es("Align Left")) {
        m_texto->setAlignment(Qt::AlignLeft);
    } else if (es("Center")) {
        m_texto->setAlignment(Qt::AlignHCenter);
    } else if (es("Align Right")) {
        m_texto->setAlignment(Qt::AlignRight);
    } else if (es("Spell Check")) {
        RevisarOrtografia();
    } else if (es("Font Color")) {
        if (const auto c = EligeColor(m_texto->textColor())) {
            formato.setForeground(*c);
            m_texto->mergeCurrentCharFormat(formato);
        }
    } else if (es("Bullets")) {
        // Works as a switch. With the cursor in a list, the whole list is undone and not only the
        // current item; otherwise the cursor's paragraphs become a new one.
        if (QTextList *lista = cursor.currentList()) {
            QTextBlockFormat bloque;
            bloque.setIndent(0);
            // Goes from the last item to the first because each removal shifts the items after it.
            // The count is read once, and the list is not touched after its last item goes, when
            // Qt may delete it.
            for (int i = lista->count() - 1; i >= 0; --i)
                lista->remove(lista->item(i));
            cursor.mergeBlockFormat(bloque);
        } else {
            cursor.createList(QTextListFormat::ListDisc);
        }
    } else if (const auto f = EligeFuente(m_texto->currentFont())) {
        // Only the family and the size are taken from the chosen font. Its weight, italic and
        // underline are not applied, so the text keeps its own.
        formato.setFontFamilies(f->families());
        formato.setFontPointSize(f->pointSizeF());
        m_texto->mergeCurrentCharFormat(formato);
    }
}

// Works block by block in two passes: first it asks about every error and gathers the answers,
// then it makes the replacements. The text therefore does not move while the questions of a block
// are being asked.
int ObservacionesRTF::RevisarOrtografia()
{
    const Ortografia &o = Diccionario();
    if (!o.Disponible()) {
        tarvisol::MsgBox(QStringLiteral("No se encontró el diccionario de español "
                                        "(paquete hunspell-es)."),
            vb::vbOKOnly | vb::vbExclamation, QStringLiteral("Aviso al operador"));
        return 0;
    }
    int cambios = 0;
    QTextDocument *doc = m_texto->document();
    QTextCursor edicion(doc);
    // The only early return comes before this line, so every beginEditBlock meets its
    // endEditBlock.
    edicion.beginEditBlock(); // one undo step for the whole check
    bool parar = false;
    for (QTextBlock b = doc->begin(); b.isValid() && !parar; b = b.next()) {
        // From the end of the block back, so the positions still to come stay right.
        const QList<Ortografia::Error> errores = o.Errores(b.text());
        QList<std::pair<Ortografia::Error, QString>> elegidas;
        for (const Ortografia::Error &e : errores) {
            QTextCursor marca(doc);
            marca.setPosition(b.position() + e.inicio);
            marca.setPosition(b.position() + e.inicio + e.largo, QTextCursor::KeepAnchor);
            // Selects the word in the box, so the user sees it in its context while the question
            // is open.
            m_texto->setTextCursor(marca);
            const std::optional<QString> r = EligeCorreccion(e.palabra, o.Sugerencias(e.palabra));
            if (!r) {
                // Cancelling ends the walk, but the answers already given for this block are still
                // applied below.
                parar = true;
                break;
            }
            if (*r != e.palabra)
                elegidas.append({ e, *r });
        }
        // With errors at 0 and 10, the one at 10 is replaced first and the one at 0 has not moved.
        // In the other order, a first word that grew by two letters would push the second to 12.
        for (auto it = elegidas.crbegin(); it != elegidas.crend(); ++it) {
            QTextCursor c(doc);
            c.setPosition(b.position() + it->first.inicio);
            c.setPosition(b.position() + it->first.inicio + it->first.largo, QTextCursor::KeepAnchor);
            // The replacement takes the format of the word it replaces.
            const QTextCharFormat formato = c.charFormat();
            c.insertText(it->second, formato);
            ++cambios;
        }
    }
    edicion.endEditBlock();
    return cambios;
}

// Shift+Tab reaches Qt as Key_Backtab, so both keys are tested. textCursor() returns a copy, but
// inserting through it edits the document and replaces any selection. Returning true keeps the box
// from handling the key again.
bool ObservacionesRTF::eventFilter(QObject *objeto, QEvent *evento)
{
    if (objeto == m_texto && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) {
            m_texto->textCursor().insertText(QStringLiteral("\t"));
            return true;
        }
    }
    return QObject::eventFilter(objeto, evento);
}

} // namespace tarvisol::tareas
