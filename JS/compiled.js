// The built-in form script: the form object model that the library's script glue talks to.
// It keeps the fields of the document information ("jsonpdfinfo"), runs their actions for
// events, and lists every field whose value or display changed in "updatedFields" for the
// library to write back. The glue uses exactly: loadDocument, annotationManager.fieldManager
// .getField, window.Core.Annotations.Forms.PDFJS.Events.Field.create, a field's triggerAction
// and setValue, updatedFields, obj_2_json and docViewer._pageNum.
var window = this;
var updatedFields = {};
var docViewer = { _pageNum: -1 };

function obj_2_json(object) {
    return JSON.stringify(object);
}

// The entry of "updatedFields" for a field name.
function __updatedEntry(name) {
    if (!Object.prototype.hasOwnProperty.call(updatedFields, name)) {
        updatedFields[name] = {};
    }
    return updatedFields[name];
}

function Field(info) {
    this.name = info.name;
    this.type = info.type;
    this.defaultValue = info.defaultValue;
    this.options = info.options || [];
    this.flags = info.flags || [];
    this.actions = info.actions || {};
    this.__value = info.value !== undefined ? info.value : "";
    this.__display = 0;
}

Object.defineProperty(Field.prototype, "value", {
    get: function () { return this.__value; },
    set: function (value) { this.setValue(value); }
});

Object.defineProperty(Field.prototype, "display", {
    get: function () { return this.__display; },
    set: function (display) {
        this.__display = display;
        __updatedEntry(this.name).display = display;
    }
});

Field.prototype.setValue = function (value) {
    this.__value = value;
    __updatedEntry(this.name).value = value;
    if (!__calculating) {
        __calculate();
    }
};

// Runs the scripts of the trigger ("K", "V", "C", "F") with the event; errors pass.
Field.prototype.triggerAction = function (letter, event) {
    var chain = this.actions[letter];
    if (!chain) {
        return;
    }
    for (var i = 0; i < chain.length; ++i) {
        var script = new Function("event", chain[i].javascript);
        script.call(__doc, event);
    }
};

var __fields = {};
var __calculationOrder = [];
var __calculating = false;

// Runs the calculate scripts in the calculation order; a value a script gives is set.
function __calculate() {
    __calculating = true;
    try {
        for (var i = 0; i < __calculationOrder.length; ++i) {
            var field = __fields[__calculationOrder[i]];
            if (!field || !field.actions.C) {
                continue;
            }
            var event = window.Core.Annotations.Forms.PDFJS.Events.Field.create(
                "Calculate", field, { value: field.value });
            try {
                field.triggerAction("C", event);
            } catch (e) {
                continue;
            }
            if (event.rc !== false && event.value !== field.value) {
                field.setValue(event.value);
            }
        }
    } finally {
        __calculating = false;
    }
}

var annotationManager = {
    fieldManager: {
        getField: function (name) {
            return Object.prototype.hasOwnProperty.call(__fields, name) ? __fields[name] : false;
        }
    }
};

// The document as scripts see it ("this" of a field action).
var __doc = {
    getField: function (name) { return annotationManager.fieldManager.getField(name); }
};
Object.defineProperty(__doc, "pageNum", {
    get: function () { return docViewer._pageNum; },
    set: function (page) { docViewer._pageNum = page; }
});

function getField(name) {
    return __doc.getField(name);
}

window.Core = {
    Annotations: {
        Forms: {
            PDFJS: {
                Events: {
                    Field: {
                        create: function (type, field, properties) {
                            var event = {
                                name: type,
                                type: "Field",
                                target: field,
                                targetName: field ? field.name : "",
                                rc: true,
                                value: "",
                                change: "",
                                selStart: 0,
                                selEnd: 0,
                                willCommit: false
                            };
                            for (var key in properties) {
                                event[key] = properties[key];
                            }
                            return event;
                        }
                    }
                }
            }
        }
    }
};

// Takes the document information text: the fields, their scripts and the calculation order.
function loadDocument(text) {
    var info = JSON.parse(text);
    __fields = {};
    for (var i = 0; i < info.fields.length; ++i) {
        __fields[info.fields[i].name] = new Field(info.fields[i]);
    }
    __calculationOrder = info.calculationOrder || [];
}

if (typeof jsonpdfinfo === "string") {
    loadDocument(jsonpdfinfo);
}
