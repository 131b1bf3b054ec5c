'use strict';

module.exports = require('./build/zarn.node');
