/*
 * Prepares one report printing. load() reads the template through the catalogue, and setText() and
 * bind() adjust it. prepare() builds a fresh ReportEngine from the template, bindings, formats,
 * company name and picture lookup, then returns its pages and copies its error and cancel state.
 */
#include "report/ReportJob.h"

#include "app/DataServices.h"
#include "details/PictureStore.h"
#include "report/ReportCatalogue.h"
#include "report/ReportEngine.h"
#include "report/ReportTemplateReader.h"
#include "report/ReportText.h"

ReportJob::ReportJob(DataServices& services, const ProgramFolder& folder, const ReportValueFormat& formats)
    : m_services(services), m_folder(folder), m_formats(formats) {}

bool ReportJob::load(const QString& name) {
    m_error.clear();
    const ReportCatalogue catalogue(m_folder);
    QString error;
    if (!catalogue.ensure(name, &error)) {
        m_error = error;
        return false;
    }
    ReportTemplateReader reader;
    const std::optional<ReportTemplate> read = reader.readFile(catalogue.path(name));
    if (!read) {
        m_error = reader.errorText();
        return false;
    }
    m_template = *read;
    if (m_template.title.isEmpty())
        m_template.title = name;
    return true;
}

void ReportJob::setText(const QString& objectName, const QString& text) {
    // An unknown object name is ignored; the text passes through ReportText::literal before it is
    // stored.
    if (ReportObject* object = m_template.textObject(objectName))
        object->text = ReportText::literal(text);
}

std::unique_ptr<PreparedReport> ReportJob::prepare() {
    m_cancelled = false;
    Database& db = m_services.database();
    ReportEngine engine(db);
    if (!engine.setTemplate(m_template)) {
        m_error = engine.errorText();
        return nullptr;
    }
    for (const ReportDataBinding& binding : std::as_const(m_bindings))
        engine.bind(binding);
    engine.setFormats(m_formats);
    engine.setVariable(QStringLiteral("CompanyName"),
                       db.scalar(QStringLiteral("SELECT F_Code FROM SysInfo ORDER BY F_ID")).toString());
    const PictureStore pictures(m_services, m_folder.imagesFolder());
    // The lambda refers to the local store; this works because the engine is also local and used
    // only within this call.
    engine.setPictureFiles([&pictures](const QString& stored) { return pictures.fileInImages(stored); });
    engine.setProgress(m_progress);
    auto prepared = engine.prepare();
    m_cancelled = engine.wasCancelled();
    // The engine's error text is copied even on success, so errorText() reflects the latest call.
    m_error = engine.errorText();
    return prepared;
}
