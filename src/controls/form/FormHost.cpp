/*
 * Builds a form's controls from a FormDefinition and turns them back into one for saving. build()
 * checks the definition with refusal() and applies the form's own properties to the widget.
 * create() then makes each control depth first through ControlFactory and records it in m_entries
 * with its container. In design mode each entry also keeps the properties as read and as first
 * laid out, so savedProperties can write an untouched control exactly as it was read. In that mode
 * collectDropped lists the keys that were unused, unreadable, clamped or out of range. Tab order
 * and top/bottom docking are recomputed from the entries, and notifyPropertyChanged marks edits
 * and sets the dirty flag.
 */
#include "controls/form/FormHost.h"

#include "controls/form/Control.h"
#include "controls/form/ControlFactory.h"
#include "controls/form/FormDefinition.h"
#include "controls/form/StoredRanges.h"
#include "controls/zebModule/zebModule.h"

#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QHash>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <functional>
#include <utility>

FormHost::FormHost(QWidget *form, bool userMode)
    : QObject(form), m_form(form), m_userMode(userMode)
{
    initMetrics();
    m_form->installEventFilter(this);
}

FormHost::~FormHost() = default;

void FormHost::clear()
{
    // Only top-level controls are deleted, last created first; contained controls are child
    // widgets of their container and go with it.
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i)
        if (m_entries[i].container == nullptr)
            delete m_entries[i].control.data();
    m_entries.clear();
}

bool FormHost::read(const QString &path, FormDefinition *definition, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("impossibile leggere la definizione di form \"%1\"").arg(path);
        return false;
    }
    return definition->read(file.readAll(), error);
}

bool FormHost::load(const QString &path)
{
    FormDefinition def;
    // Either step leaves its reason in m_error.
    if (read(path, &def, &m_error) && build(def))
        return true;
    // A refused definition leaves its form empty: say why where it can be read.
    if (m_userMode)
        qWarning().noquote() << QStringLiteral("Definizione di form \"%1\" rifiutata: %2").arg(path, m_error);
    return false;
}

bool FormHost::check(const QString &path, QString *error)
{
    FormDefinition def;
    QString why;
    // Validates without creating any control. The result is the read error if there is one, else
    // refusal's reason; empty means the definition would be accepted.
    if (read(path, &def, &why))
        why = refusal(def);
    if (error)
        *error = why;
    return why.isEmpty();
}

QString FormHost::refusal(const FormDefinition &definition)
{
    // Names are folded and paired with their index across the whole tree: "Txt"(0) and "txt"(0)
    // clash, but "txt"(0), "txt"(1) and "txt"(-1) do not.
    QSet<std::pair<QString, int>> names;
    // Depth first, in definition order, as build() creates them.
    std::function<QString(const QList<ControlNode> &)> walk = [&](const QList<ControlNode> &nodes) {
        for (const ControlNode &node : nodes) {
            const std::pair<QString, int> key(node.name.toCaseFolded(), node.index);
            if (names.contains(key))
                return QStringLiteral("il controllo \"%1\" (%2) compare due volte").arg(node.name).arg(node.index);
            names.insert(key);
            // Every kind is checked here, so each kind that create() later passes to the factory
            // is registered.
            if (ControlFactory::canonicalKind(node.kind).isEmpty())
                return QStringLiteral("tipo di controllo sconosciuto \"%1\"").arg(node.kind);
            if (const QString why = walk(node.children); !why.isEmpty())
                return why;
        }
        return QString();
    };
    return walk(definition.controls);
}

bool FormHost::loadXml(const QByteArray &xml)
{
    FormDefinition def;
    if (!def.read(xml, &m_error))
        return false;
    return build(def);
}

bool FormHost::build(const FormDefinition &def)
{
    // Cleared before the check, so a refused definition leaves the form empty.
    clear();
    m_error = refusal(def);
    if (!m_error.isEmpty())
        return false;
    m_dropped.clear();
    m_laidOut = false;
    m_name = def.name;
    m_formProperties = def.properties;
    // When the form does not set them, the ambient font and colours fall back to a default
    // FontSpec and the system button colours.
    m_ambientFont = m_formProperties.read("Font", FontSpec());
    m_ambientForeColor = m_formProperties.read("ForeColor", SysColor::ButtonText);
    m_ambientBackColor = m_formProperties.read("BackColor", SysColor::ButtonFace);
    m_form->setFont(m_ambientFont.toQFont());
    // The window title is set only when Caption is present; otherwise the existing title stays.
    if (m_formProperties.contains(QStringLiteral("Caption")))
        m_form->setWindowTitle(m_formProperties.read("Caption", ""));
    if (m_formProperties.contains(QStringLiteral("BackColor"))) {
        QPalette pal = m_form->palette();
        pal.setColor(QPalette::Window, toQColor(m_ambientBackColor, pal));
        m_form->setPalette(pal);
        // Without auto-fill the palette's Window colour would not be painted behind the controls.
        m_form->setAutoFillBackground(true);
    }
    // Width and Height are in twips and are turned into pixels by dividing by twipsPerPixelX and
    // twipsPerPixelY; unless both are positive, the size is left alone.
    const int w = m_formProperties.read("Width", 0, readLimit::twips);
    const int h = m_formProperties.read("Height", 0, readLimit::twips);
    if (w > 0 && h > 0)
        m_form->resize(w / twipsPerPixelX, h / twipsPerPixelY);
    if (!m_userMode) {
        // The form's other keys, read by the forms' code.
        m_formProperties.read("HelpContextID", 0);
        collectDropped(m_formProperties, QString(), QStringLiteral("form"));
        // Clamped keys are rewritten to the value taken, unknown and unreadable ones are removed,
        // and out-of-range ones stay as written. For example, with bounds 0 to 100 a stored 150
        // becomes "100".
        for (const DroppedProperty &d : std::as_const(m_dropped))
            if (d.problem == DroppedProperty::Clamped)
                m_formProperties.setValue(d.property, QString::number(d.taken), d.line);
            else if (d.problem != DroppedProperty::OutOfRange)
                m_formProperties.remove(d.property);
    }

    // Top-level nodes get a null container and the form as their parent widget.
    for (const ControlNode &node : def.controls)
        create(node, nullptr);
    // Building is not an edit.
    m_dirty = false;
    // Both run after every control exists, since each walks all the entries.
    applyTabOrder();
    layoutDocked();
    return true;
}

void FormHost::create(const ControlNode &node, Control *container)
{
    Control *c = ControlFactory::create(node.kind, container ? static_cast<QWidget *>(container) : m_form);
    c->attach(this, ControlFactory::canonicalKind(node.kind), node.name, node.index);
    m_entries.append(Entry{c, container, {}, {}, true});
    // Raised around the reads, so notifyPropertyChanged ignores the changes that reading makes.
    m_loading = true;
    c->readHostProperties(node.properties);
    c->readProperties(node.properties);
    c->applyTabStop();
    m_loading = false;
    if (!m_userMode) {
        // The designer writes an untouched control as it was read, whatever size
        // its layout gives it once shown; and says what the reads could not keep.
        Entry &e = m_entries.last();
        c->writeHostProperties(e.asRead);
        c->writeProperties(e.asRead);
        // Stands in for the laid-out values until the form's first Show replaces it in
        // eventFilter.
        e.laidOut = e.asRead;
        e.edited = false;
        // Runs after the reads, so each entry's use reflects what the control actually read.
        collectDropped(node.properties, c->kind(), displayName(c));
    }
    // Children are made after their container's entry, so containers come before their contents in
    // m_entries.
    for (const ControlNode &child : node.children)
        create(child, c);
}

// A null `kind` stands for the form's own settings.
void FormHost::collectDropped(const PropertyBag &bag, const QString &kind, const QString &who)
{
    for (const PropertyBag::Entry &p : bag.entries()) {
        DroppedProperty d{p.line, who, p.name, p.value.toString(), DroppedProperty::Unknown, QString()};
        if (p.use == PropertyBag::Use::Read && p.value.metaType() == QMetaType::fromType<FontSpec>()) {
            const double size = p.value.value<FontSpec>().size;
            // Font sizes are checked against kMinFontSize and kMaxFontSize; the report then shows
            // the size alone instead of the whole font.
            if (size < kMinFontSize || size > kMaxFontSize) {
                p.use = PropertyBag::Use::OutOfRange;
                d.value = QString::number(size, 'g', 10);
                d.range = QStringLiteral("da %1 a %2").arg(kMinFontSize).arg(kMaxFontSize);
            }
        } else if (p.use == PropertyBag::Use::Read) {
            // A null kind selects the form's ranges.
            const std::optional<StoredRange> range = kind.isNull() ? formRange(p.name) : storedRange(kind, p.name);
            bool number = false;
            const int v = PropertyBag::intValue(d.value, &number);
            // Only numeric values are checked; a value that is not a number stays Read and is not
            // reported.
            if (range && number && !range->contains(v)) {
                p.use = PropertyBag::Use::OutOfRange;
                d.range = range->text();
            }
        }
        if (p.use == PropertyBag::Use::Read)
            continue;
        if (p.use == PropertyBag::Use::Clamped) {
            d.range = p.bounds.text();
            // The value taken is the bound it crossed: with bounds 1 to 10, a stored 0 gives 1 and
            // a stored 12 gives 10.
            d.taken = PropertyBag::intValue(d.value, nullptr) < p.bounds.min ? p.bounds.min : p.bounds.max;
        }
        // Unread maps to Unknown; any use other than Unread, Unreadable or Clamped is reported as
        // OutOfRange.
        d.problem = p.use == PropertyBag::Use::Unread       ? DroppedProperty::Unknown
                  : p.use == PropertyBag::Use::Unreadable ? DroppedProperty::Unreadable
                  : p.use == PropertyBag::Use::Clamped    ? DroppedProperty::Clamped
                                                          : DroppedProperty::OutOfRange;
        m_dropped << d;
    }
}

ControlNode FormHost::nodeOf(const Entry &entry) const
{
    Control *c = entry.control;
    ControlNode node;
    node.kind = c->kind();
    node.name = c->name();
    node.index = c->index();
    node.properties = savedProperties(entry);
    // Children are found by scanning every entry for this container, so they are saved in creation
    // order.
    for (const Entry &e : m_entries)
        if (e.control && e.container == c)
            node.children << nodeOf(e);
    return node;
}

PropertyBag FormHost::savedProperties(const Entry &e) const
{
    PropertyBag now;
    e.control->writeHostProperties(now);
    e.control->writeProperties(now);
    // An unedited control whose values still equal those recorded at first layout is saved as
    // read, so sizes its layout gave it are not saved; otherwise its present values are saved.
    return !e.edited && now.sameValues(e.laidOut) ? e.asRead : now;
}

FormDefinition FormHost::definition() const
{
    FormDefinition def;
    // Falls back to the widget's objectName when the definition had no name.
    def.name = m_name.isEmpty() ? m_form->objectName() : m_name;
    // Saved as held, including the clamps and removals that build() applied in design mode.
    def.properties = m_formProperties;
    for (const Entry &e : m_entries)
        if (e.control && !e.container)
            def.controls << nodeOf(e);
    return def;
}

QByteArray FormHost::saveXml() const
{
    return definition().write();
}

Control *FormHost::addControl(const QString &kind, const QString &name, int index, Control *container)
{
    // Refuses an empty name and any name and index already in use, compared without regard to
    // case.
    if (name.isEmpty() || control(name, index))
        return nullptr;
    Control *c = ControlFactory::create(kind, container ? static_cast<QWidget *>(container) : m_form);
    if (!c)
        return nullptr;
    c->attach(this, ControlFactory::canonicalKind(kind), name, index);
    m_entries.append(Entry{c, container, {}, {}, true});
    // A new control takes its initial properties instead of reading any, and is shown because the
    // form may already be visible.
    c->initProperties();
    c->show();
    m_dirty = true;
    applyTabOrder();
    return c;
}

Control *FormHost::control(const QString &name, int index) const
{
    for (const Entry &e : m_entries)
        if (e.control && e.control->index() == index
            && e.control->name().compare(name, Qt::CaseInsensitive) == 0)
            return e.control;
    return nullptr;
}

QList<Control *> FormHost::array(const QString &name) const
{
    QList<Control *> out;
    for (const Entry &e : m_entries)
        if (e.control && e.control->index() >= 0 && e.control->name().compare(name, Qt::CaseInsensitive) == 0)
            out << e.control;
    // The stable sort keeps creation order among equal indices.
    std::stable_sort(out.begin(), out.end(), [](Control *a, Control *b) { return a->index() < b->index(); });
    return out;
}

QString FormHost::displayName(const Control *c)
{
    // For example "zbl", or "zbt(0)" for a member of an array.
    return c->index() < 0 ? c->name() : QStringLiteral("%1(%2)").arg(c->name()).arg(c->index());
}

QList<Control *> FormHost::controls() const
{
    QList<Control *> out;
    for (const Entry &e : m_entries)
        if (e.control)
            out << e.control;
    return out;
}

Control *FormHost::containerOf(const Control *c) const
{
    for (const Entry &e : m_entries)
        if (e.control == c)
            return e.container;
    return nullptr;
}

void FormHost::applyTabOrder()
{
    QList<Control *> order = controls();
    // Stable, so controls with equal TabIndex keep their creation order.
    std::stable_sort(order.begin(), order.end(),
                     [](Control *a, Control *b) { return a->TabIndex() < b->TabIndex(); });
    // The focusable widgets of each control, in the window's present chain order.
    QHash<Control *, QList<QWidget *>> stops;
    QWidget *window = m_form->window();
    QWidget *w = window;
    // The guard bounds the walk in case the chain never comes back to the window.
    for (int guard = 0; guard < 100000; ++guard) {
        w = w->nextInFocusChain();
        if (!w || w == window)
            break;
        // Skips widgets outside the form, widgets that pass focus to a proxy, and widgets that
        // take no focus.
        if (!m_form->isAncestorOf(w) || w->focusProxy() || w->focusPolicy() == Qt::NoFocus)
            continue;
        // Credits each widget to the nearest Control above it that belongs to this host.
        for (QWidget *p = w; p && p != m_form; p = p->parentWidget()) {
            auto *owner = qobject_cast<Control *>(p);
            if (owner && owner->host() == this) {
                stops[owner] << w;
                break;
            }
        }
    }
    QList<QWidget *> chain;
    for (Control *c : order)
        chain << stops.value(c);
    // Links consecutive stops: A's two widgets and then B's one give A1→A2→B1.
    for (qsizetype i = 0; i + 1 < chain.size(); ++i)
        QWidget::setTabOrder(chain[i], chain[i + 1]);
}

void FormHost::layoutDocked()
{
    int top = 0;
    // Stays -1 until the first docked control supplies its surface's height.
    int bottom = -1;
    for (const Entry &e : m_entries) {
        Control *c = e.control;
        // Only top-level controls that can align are docked, and in user mode only visible ones.
        if (!c || e.container || !c->canAlign() || (m_userMode && !c->Visible()))
            continue;
        // The form's surface: the form, or the scrolled page its controls moved into.
        const QWidget *surface = c->parentWidget();
        const int width = surface->width();
        if (bottom < 0)
            bottom = surface->height();
        // Align 1 stacks down from the top, and 2 stacks up from the bottom. On a surface 400
        // high, two Align 2 controls 30 high land at y 370 and then 340.
        if (c->Align() == 1) {
            c->setGeometry(0, top, width, c->height());
            top += c->height();
        } else if (c->Align() == 2) {
            bottom -= c->height();
            c->setGeometry(0, bottom, width, c->height());
        }
    }
}

void FormHost::notifyPropertyChanged(Control *control, const QString &key)
{
    // Changes made while a control reads its properties are neither edits nor signalled.
    if (m_loading)
        return;
    for (Entry &e : m_entries)
        if (e.control == control)
            e.edited = true;
    m_dirty = true;
    emit propertyChanged(control, key);
}

bool FormHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_form && event->type() == QEvent::Resize)
        layoutDocked();
    // The form's children are shown and laid out before the form gets its Show.
    if (watched == m_form && event->type() == QEvent::Show && !m_userMode && !m_laidOut) {
        // Happens once per build. Unedited controls record their values after their first layout,
        // and savedProperties later compares against these.
        m_laidOut = true;
        for (Entry &e : m_entries) {
            if (!e.control || e.edited)
                continue;
            e.laidOut = PropertyBag();
            e.control->writeHostProperties(e.laidOut);
            e.control->writeProperties(e.laidOut);
        }
    }
    return QObject::eventFilter(watched, event);
}
